// Recognition quality: one paragraph per language at 14, 16 and 20 pixels, shown in a window on the X server,
// captured through the screen capturer and read by the recognizer with no language given, scored by character
// accuracy against the drawn text; then four lines of interface text in a label (English, Korean) at the same
// sizes. Targets: at least 97% for Latin, Cyrillic and Hangul, at least 90% for the others, at 16 px and above and,
// in a column of their own, at 12 to 14 px. Run inside the desktop session:
//   bash scripts/desktop-session.sh build/bench/ocr_quality_bench
#include "BenchSupport.h"
#include "Fixtures.h"
#include "TextFixture.h"

#include "core/capture/ScreenCapturer.h"
#include "core/recognition/VisionOCRProvider.h"
#include "platform/recognition/OpenMpThreadLimit.h"
#include "platform/screens/Screens.h"
#include "platform/tesseract/TesseractRecognizer.h"

#include <QApplication>
#include <QLabel>
#include <QThread>
#include <QWindow>

// Reads known text back from the screen and scores how much of it the recognizer got right. Each
// subject is drawn at five pixel sizes, shown in a borderless window at the screen's origin,
// captured from that spot and passed to one recognizer that serves the whole run. A picture must
// be on the screen before its capture, so showing, waiting and capturing keep a fixed order. The
// accuracies become the cells of one table row per subject, and the misses are counted separately
// for sizes from 16 px up and for the smaller ones.
int main(int argc, char **argv)
{
    OpenMpThreadLimit::ensureSingleThread(argv);
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    // It replaces any value already set, because the capture needs a real window on the X server.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const std::optional<ScreenRef> screen = Screens::primary();
    if (!screen) {
        bench::print(QStringLiteral("no screen"));
        return 1;
    }
    QLabel window;
    // With no frame and no window manager involved, the picture's top left pixel sits at the
    // screen's origin. The capture below relies on this, as it takes a region at (0, 0) of the
    // picture's size.
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.move(0, 0);
    ScreenCapturer capturer;
    auto recognizer = std::make_shared<TesseractRecognizer>();

    // The order is tied to the table: cell 0 is the 12 px column and cell 4 the 20 px column, so a
    // new size also needs a new heading and a new placeholder in both format strings.
    const int sizes[] = {12, 13, 14, 16, 20};
    bench::print(QStringLiteral("OCR quality: character accuracy (whitespace not counted), the winning model in brackets"));
    bench::print(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9")
                     .arg(QStringLiteral("lang"), -8)
                     .arg(QStringLiteral("script"), -10)
                     .arg(QStringLiteral("12 px"), -22)
                     .arg(QStringLiteral("13 px"), -22)
                     .arg(QStringLiteral("14 px"), -22)
                     .arg(QStringLiteral("16 px"), -22)
                     .arg(QStringLiteral("20 px"), -22)
                     .arg(QStringLiteral("target, 16+ px"), -18)
                     .arg(QStringLiteral("12-14 px")));
    int failures = 0;
    int smallFailures = 0;
    std::vector<double> times;
    std::vector<bench::Paragraph> subjects = bench::paragraphs();
    subjects.push_back({QStringLiteral("en label"), QStringLiteral("Latin"), QStringLiteral("DejaVu Sans"),
                        bench::englishLabelLines()});
    subjects.push_back({QStringLiteral("ko label"), QStringLiteral("Hangul"), QStringLiteral("NanumGothic"),
                        bench::koreanLabelLines()});
    for (const bench::Paragraph &p : subjects) {
        // The suffix of the language name selects the drawing routine, so a further label subject
        // must also have a name ending in "label".
        const bool isLabel = p.language.endsWith(QLatin1String("label"));
        const bool strict = p.script == QLatin1String("Latin") || p.script == QLatin1String("Cyrillic") ||
                            p.script == QLatin1String("Hangul");
        const double target = strict ? 0.97 : 0.90;
        QStringList cells;
        bool met = true;
        bool smallMet = true;
        for (const int size : sizes) {
            // A label's canvas grows with its text: 12 px gives 552x96 and 20 px gives 920x160.
            const QImage drawn = isLabel ? bench::label(p.lines, p.family, size, QSize(size * 46, size * 8))
                                         : testsupport::renderTextImage(p.lines, p.family, size, p.rightToLeft);
            window.setPixmap(QPixmap::fromImage(drawn));
            window.resize(drawn.size());
            window.show();
            bench::wait(Async<bool>::resolved(true));
            // windowHandle() is null until the native window exists, and the window is on screen
            // only once it is exposed. From the second picture on the window is already exposed,
            // so this loop ends at once and only the pause below covers the repaint.
            while (!window.windowHandle() || !window.windowHandle()->isExposed())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            // Five rounds of events and 10 ms sleeps give at least 50 ms for the new picture to
            // reach the screen. Without them the capture could still hold the previous size or
            // language.
            for (int i = 0; i < 5; ++i) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                QThread::msleep(10);
            }
            const Result<QImage> captured = bench::wait(capturer.captureRegion(QRectF(QPointF(0, 0), drawn.size()), screen));
            if (!captured.ok()) {
                cells << QStringLiteral("capture failed");
                met = false;
                continue;
            }
            // The timer starts after the capture, so the times cover recognition alone.
            QElapsedTimer timer;
            timer.start();
            const Result<RecognizedText> read = bench::wait(recognizer->recognize(captured.value()));
            times.push_back(timer.nsecsElapsed() / 1e6);
            // The accuracy stays 0 when the recognition or the conversion of its result fails, so
            // such a reading counts as a miss instead of dropping out of the table.
            double accuracy = 0;
            QString model = QStringLiteral("-");
            if (read.ok()) {
                model = read.value().model;
                const Result<OCRResult> result = VisionOCRProvider::resultFrom(read.value());
                if (result.ok())
                    accuracy = testsupport::characterAccuracy(p.lines.join(QLatin1Char('\n')), result.value().text);
            }
            // One miss is enough for the whole row: a Latin paragraph read at 96.5% at 16 px is
            // below 0.97 and marks the row, even if 20 px reaches 100%.
            if (size >= 16 && accuracy < target)
                met = false;
            if (size < 16 && accuracy < target)
                smallMet = false;
            cells << QStringLiteral("%1% [%2]").arg(accuracy * 100, 5, 'f', 1).arg(model);
        }
        // Rows are counted, not sizes, so a language that misses at both 16 and 20 px adds one.
        failures += met ? 0 : 1;
        smallFailures += smallMet ? 0 : 1;
        bench::print(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9")
                         .arg(p.language, -8)
                         .arg(p.script, -10)
                         .arg(cells.value(0), -22)
                         .arg(cells.value(1), -22)
                         .arg(cells.value(2), -22)
                         .arg(cells.value(3), -22)
                         .arg(cells.value(4), -22)
                         .arg(QStringLiteral("%1% %2").arg(target * 100, 0, 'f', 0).arg(met ? QStringLiteral("met")
                                                                                         : QStringLiteral("NOT met")), -18)
                         .arg(smallMet ? QStringLiteral("met") : QStringLiteral("NOT met")));
    }
    window.hide();
    bench::print(QStringLiteral("recognition time per paragraph (first use of each model included): median %1 ms, "
                                "max %2 ms")
                     .arg(bench::median(times), 0, 'f', 0)
                     .arg(*std::max_element(times.begin(), times.end()), 0, 'f', 0));
    bench::print(QStringLiteral("peak memory: %1 MB").arg(bench::peakMemoryMb(), 0, 'f', 0));
    bench::print(failures ? QStringLiteral("%1 language(s) below target at 16 px and above").arg(failures)
                          : QStringLiteral("every language meets its target at 16 px and above"));
    bench::print(smallFailures ? QStringLiteral("%1 language(s) below target at 12-14 px").arg(smallFailures)
                               : QStringLiteral("every language meets its target at 12-14 px"));
    // Missed targets show only in the printed summary. The exit status is 1 when there is no
    // screen and 0 after a completed run.
    return 0;
}
