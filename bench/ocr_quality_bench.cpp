// Recognition quality: one paragraph per language at 14, 16 and 20 pixels, shown in a window on the X server,
// captured through the screen capturer and read by the recognizer with no language given, scored by character
// accuracy against the drawn text; then four lines of interface text in a label (English, Korean) at the same
// sizes. Targets: at least 97% for Latin, Cyrillic and Hangul, at least 90% for the others, at 16 px and above and,
// in a column of their own, at 12 to 14 px. Beside each reading, the plain command on the same captured pixels,
// told the language (`tesseract IMAGE - -l LANG --psm 6`, OMP_THREAD_LIMIT=1; the script's model for a language
// without one of its own). Run inside the desktop session:
//   bash scripts/desktop-session.sh build/bench/ocr_quality_bench
#include "BenchSupport.h"
#include "Fixtures.h"
#include "LineCoverage.h"
#include "TesseractCommand.h"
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

int main(int argc, char **argv)
{
    OpenMpThreadLimit::ensureSingleThread(argv);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const std::optional<ScreenRef> screen = Screens::primary();
    if (!screen) {
        bench::print(QStringLiteral("no screen"));
        return 1;
    }
    QLabel window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    window.move(0, 0);
    ScreenCapturer capturer;
    auto recognizer = std::make_shared<TesseractRecognizer>();

    const int sizes[] = {12, 13, 14, 16, 20};
    bench::print(QStringLiteral("OCR quality: character accuracy (whitespace not counted) of the program / of the "
                                "command told the language, the program's winning model in brackets"));
    bench::print(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10")
                     .arg(QStringLiteral("lang"), -8)
                     .arg(QStringLiteral("script"), -10)
                     .arg(QStringLiteral("command"), -13)
                     .arg(QStringLiteral("12 px"), -25)
                     .arg(QStringLiteral("13 px"), -25)
                     .arg(QStringLiteral("14 px"), -25)
                     .arg(QStringLiteral("16 px"), -25)
                     .arg(QStringLiteral("20 px"), -25)
                     .arg(QStringLiteral("target, 16+ px"), -18)
                     .arg(QStringLiteral("12-14 px")));
    struct VersusCommand {
        int readings = 0;
        double worst = 1e9; // program - command, in points
        QString worstCase;
        int lost = 0;
        int commandLost = 0;
        int noText = 0;
    } versus[3]; // paragraphs, labels, both
    int failures = 0;
    int smallFailures = 0;
    std::vector<double> times;
    std::vector<bench::Paragraph> subjects = bench::paragraphs();
    subjects.push_back({QStringLiteral("en label"), QStringLiteral("Latin"), QStringLiteral("DejaVu Sans"),
                        bench::englishLabelLines()});
    subjects.push_back({QStringLiteral("ko label"), QStringLiteral("Hangul"), QStringLiteral("NanumGothic"),
                        bench::koreanLabelLines()});
    for (const bench::Paragraph &p : subjects) {
        const bool isLabel = p.language.endsWith(QLatin1String("label"));
        const bool strict = p.script == QLatin1String("Latin") || p.script == QLatin1String("Cyrillic") ||
                            p.script == QLatin1String("Hangul");
        const double target = strict ? 0.97 : 0.90;
        QStringList cells;
        bool met = true;
        bool smallMet = true;
        const QString model = bench::TesseractCommand::modelFor(p.language.section(QLatin1Char(' '), 0, 0));
        std::vector<bench::TesseractCommand::Job> jobs;
        std::vector<double> accuracies;
        std::vector<QString> programTexts;
        std::vector<QString> models;
        for (const int size : sizes) {
            const QImage drawn = isLabel ? bench::label(p.lines, p.family, size, QSize(size * 46, size * 8))
                                         : testsupport::renderTextImage(p.lines, p.family, size, p.rightToLeft);
            window.setPixmap(QPixmap::fromImage(drawn));
            window.resize(drawn.size());
            window.show();
            bench::wait(Async<bool>::resolved(true));
            while (!window.windowHandle() || !window.windowHandle()->isExposed())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            for (int i = 0; i < 5; ++i) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
                QThread::msleep(10);
            }
            const Result<QImage> captured = bench::wait(capturer.captureRegion(QRectF(QPointF(0, 0), drawn.size()), screen));
            if (!captured.ok()) {
                jobs.push_back({QImage(), model});
                accuracies.push_back(-1);
                programTexts.push_back(QString());
                models.push_back(QStringLiteral("capture failed"));
                met = false;
                continue;
            }
            jobs.push_back({captured.value(), model});
            QElapsedTimer timer;
            timer.start();
            const Result<RecognizedText> read = bench::wait(recognizer->recognize(captured.value()));
            times.push_back(timer.nsecsElapsed() / 1e6);
            double accuracy = 0;
            QString readModel = QStringLiteral("-");
            QString text;
            if (read.ok()) {
                readModel = read.value().model;
                const Result<OCRResult> result = VisionOCRProvider::resultFrom(read.value());
                if (result.ok()) {
                    text = result.value().text;
                    accuracy = testsupport::characterAccuracy(p.lines.join(QLatin1Char('\n')), text);
                }
            }
            if (size >= 16 && accuracy < target)
                met = false;
            if (size < 16 && accuracy < target)
                smallMet = false;
            accuracies.push_back(accuracy);
            programTexts.push_back(text);
            models.push_back(readModel);
        }
        const std::vector<QString> commandTexts = bench::TesseractCommand::readAll(jobs);
        VersusCommand &v = versus[isLabel ? 1 : 0];
        for (size_t i = 0; i < accuracies.size(); ++i) {
            if (accuracies[i] < 0) {
                cells << models[i];
                continue;
            }
            const double command = testsupport::characterAccuracy(p.lines.join(QLatin1Char('\n')), commandTexts[i]);
            const double difference = (accuracies[i] - command) * 100;
            ++v.readings;
            if (difference < v.worst) {
                v.worst = difference;
                v.worstCase = QStringLiteral("%1 %2 px").arg(p.language).arg(sizes[i]);
            }
            v.lost += bench::LineCoverage::lostLines(p.lines, programTexts[i]);
            v.commandLost += bench::LineCoverage::lostLines(p.lines, commandTexts[i]);
            const bool noText = programTexts[i].trimmed().isEmpty() && !commandTexts[i].trimmed().isEmpty();
            v.noText += noText ? 1 : 0;
            cells << QStringLiteral("%1/%2 [%3]%4")
                         .arg(accuracies[i] * 100, 5, 'f', 1)
                         .arg(command * 100, 5, 'f', 1)
                         .arg(models[i], noText ? QStringLiteral(" NO TEXT") : QString());
        }
        failures += met ? 0 : 1;
        smallFailures += smallMet ? 0 : 1;
        bench::print(QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 | %9 | %10")
                         .arg(p.language, -8)
                         .arg(p.script, -10)
                         .arg(QStringLiteral("-l ") + model, -13)
                         .arg(cells.value(0), -25)
                         .arg(cells.value(1), -25)
                         .arg(cells.value(2), -25)
                         .arg(cells.value(3), -25)
                         .arg(cells.value(4), -25)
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
    const char *classes[3] = {"paragraphs", "labels", "overall"};
    versus[2].readings = versus[0].readings + versus[1].readings;
    versus[2].worst = std::min(versus[0].worst, versus[1].worst);
    versus[2].worstCase = versus[0].worst <= versus[1].worst ? versus[0].worstCase : versus[1].worstCase;
    versus[2].lost = versus[0].lost + versus[1].lost;
    versus[2].commandLost = versus[0].commandLost + versus[1].commandLost;
    versus[2].noText = versus[0].noText + versus[1].noText;
    for (int i = 0; i < 3; ++i)
        bench::print(QStringLiteral("versus the command, %1: %2 readings, worst program - command %3 points (%4), lost "
                                    "lines %5 (command %6), NO TEXT %7")
                         .arg(QLatin1String(classes[i]))
                         .arg(versus[i].readings)
                         .arg(versus[i].worst, 0, 'f', 1)
                         .arg(versus[i].worstCase)
                         .arg(versus[i].lost)
                         .arg(versus[i].commandLost)
                         .arg(versus[i].noText));
    bench::print(failures ? QStringLiteral("%1 language(s) below target at 16 px and above").arg(failures)
                          : QStringLiteral("every language meets its target at 16 px and above"));
    bench::print(smallFailures ? QStringLiteral("%1 language(s) below target at 12-14 px").arg(smallFailures)
                               : QStringLiteral("every language meets its target at 12-14 px"));
    return 0;
}
