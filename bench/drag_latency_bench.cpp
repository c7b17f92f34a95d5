// Screen translation latency, end to end, with the real program and real input in the private desktop session:
// from the release of Alt+Shift+E to the selection overlay on the screen, and from the drag's button release to
// the translation recorded in the history file (the same turn of the program's event loop that shows it in the
// popup and copies it). Against it, in the same run, between the runs and on the same region: capture, recognition
// and translation, each measured alone in this process. Target: the program adds at most 20% to that sum; the
// overhead is printed over the whole road (both spans) and over the part after the button release alone.
// Also: the first translation of the run against a warm one (target: at most 2x), the program's resident memory
// 10 s after translating (target: at most 150 MiB) and its peak (at most 400 MB), and a translation after that
// idle time. The drag goes at a hand's pace (0.3 s to the start, 0.6 s across), as the program's preparations
// while the user drags are part of what is measured.
//   bash scripts/desktop-session.sh build/bench/drag_latency_bench [RUNS]
#include "BenchSupport.h"

#include "core/capture/ScreenCapturer.h"
#include "core/engines/TranslationBridge.h"
#include "core/engines/TranslationBridgeView.h"
#include "core/engines/TranslationProviderFactory.h"
#include "core/recognition/VisionOCRProvider.h"
#include "core/settings/AppSettings.h"
#include "core/settings/Language.h"
#include "platform/preferences/Preferences.h"
#include "platform/screens/Screens.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

namespace {

const QString kProgram = QStringLiteral(QUILLORA_BINARY_DIR "/app/quillora");
// A four-line paragraph, English to Spanish.
const QString kParagraph = QStringLiteral("The house is big and the garden is full of old trees.\n"
                                          "We walk to the market every morning before work.\n"
                                          "The shop on the corner sells fresh bread and fruit.\n"
                                          "In the evening the children play in the park.");
constexpr int kToStartMs = 300;
constexpr int kDragMs = 600;
// The drag: from (190, 290) to (910, 430), around the sentence's window.
const QRectF kSelection(190, 290, 720, 140);

void spin(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::usleep(500);
    }
}

void xdotool(const QStringList &args)
{
    QProcess::execute(QStringLiteral("xdotool"), args);
}

// A viewable top-level window of the program that covers the whole screen: the selection overlay.
bool overlayShown(Display *display)
{
    const Window root = DefaultRootWindow(display);
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    Window rootReturn = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable ||
            attributes.width != screenWidth || attributes.height != screenHeight)
            continue;
        XClassHint hint{nullptr, nullptr};
        if (XGetClassHint(display, children[i], &hint)) {
            found = hint.res_name && QByteArray("quillora") == hint.res_name;
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    }
    if (children)
        XFree(children);
    return found;
}

struct Newest {
    int rows = 0;
    qint64 timestampMs = 0;
    QString translation;
};

Newest newestHistoryRow()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/Quillora/default.store");
    Newest newest;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-reader"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM TranslationRecord), timestamp, translatedText "
                                          "FROM TranslationRecord ORDER BY timestamp DESC LIMIT 1")) &&
                query.next())
                newest = {query.value(0).toInt(), query.value(1).toLongLong(), query.value(2).toString()};
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-reader"));
    return newest;
}

struct EndToEnd {
    double overlayMs = -1; // shortcut release -> overlay viewable
    double resultMs = -1;  // button release -> translation recorded
    QString translation;
};

EndToEnd once(Display *display)
{
    EndToEnd run;
    const int rowsBefore = newestHistoryRow().rows;
    xdotool({QStringLiteral("keydown"), QStringLiteral("alt+shift+e")});
    xdotool({QStringLiteral("keyup"), QStringLiteral("26")});
    QElapsedTimer sinceRelease;
    sinceRelease.start();
    // The release of E itself fires the shortcut; the modifiers go up once the overlay is there.
    spin([&] { return overlayShown(display); }, 10000);
    const bool shown = overlayShown(display);
    run.overlayMs = sinceRelease.nsecsElapsed() / 1e6;
    xdotool({QStringLiteral("keyup"), QStringLiteral("alt+shift")});
    if (!shown) {
        run.overlayMs = -1;
        return run;
    }

    spin([] { return false; }, kToStartMs);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("190"), QStringLiteral("290"), QStringLiteral("mousedown"),
             QStringLiteral("1")});
    for (int step = 1; step <= 5; ++step) {
        spin([] { return false; }, kDragMs / 5);
        xdotool({QStringLiteral("mousemove"), QString::number(190 + step * 144), QString::number(290 + step * 28)});
    }
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    const qint64 releasedAt = QDateTime::currentMSecsSinceEpoch();
    Newest newest;
    spin([&] { return (newest = newestHistoryRow()).rows > rowsBefore; }, 60000);
    if (newest.rows > rowsBefore) {
        run.resultMs = double(newest.timestampMs - releasedAt);
        run.translation = newest.translation;
    }
    spin([] { return false; }, 300); // the popup settles
    return run;
}

// Capture, recognition and translation of the selected region, each alone, with engines kept warm as the
// program keeps its own.
class PartsMeter {
public:
    PartsMeter() : m_engine(makeTranslationProvider(AppSettings::shared().translationProviderName())) {}

    // One round; false when a part failed.
    bool measure()
    {
        QElapsedTimer timer;
        timer.start();
        const Result<QImage> image = bench::wait(m_capturer.captureRegion(kSelection, Screens::primary()));
        const double captureMs = timer.nsecsElapsed() / 1e6;
        if (!image.ok())
            return false;
        timer.restart();
        const Result<OCRResult> text = bench::wait(m_recognizer.recognizeText(image.value()));
        const double recognitionMs = timer.nsecsElapsed() / 1e6;
        if (!text.ok())
            return false;
        timer.restart();
        const Result<QString> translated = bench::wait(m_engine->translate(
            text.value().text, Language::fromIdentifier(QStringLiteral("en")), Language::fromIdentifier(QStringLiteral("es"))));
        const double translationMs = timer.nsecsElapsed() / 1e6;
        if (!translated.ok())
            return false;
        capture.push_back(captureMs);
        recognition.push_back(recognitionMs);
        translation.push_back(translationMs);
        return true;
    }

    std::vector<double> capture;
    std::vector<double> recognition;
    std::vector<double> translation;

private:
    TranslationBridgeView m_bridgeHost{&TranslationBridge::shared()}; // as the program's launch makes it
    ScreenCapturer m_capturer;
    VisionOCRProvider m_recognizer;
    TranslationProviderPtr m_engine;
};

struct Memory {
    double residentMiB = -1; // VmRSS
    double peakMB = -1;      // VmHWM, in 10^6 bytes
};

Memory memoryOf(qint64 pid)
{
    Memory memory;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return memory;
    for (const QByteArray &line : status.readAll().split('\n')) {
        const double kb = line.mid(6).trimmed().split(' ').value(0).toDouble();
        if (line.startsWith("VmRSS:"))
            memory.residentMiB = kb / 1024.0;
        if (line.startsWith("VmHWM:"))
            memory.peakMB = kb * 1024.0 / 1e6;
    }
    return memory;
}

// A click on the bare desktop closes the program's popup, so that the region shows the sentence alone again.
void closePopup()
{
    xdotool({QStringLiteral("mousemove"), QStringLiteral("5"), QStringLiteral("5"), QStringLiteral("click"),
             QStringLiteral("1")});
    spin([] { return false; }, 200);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    Display *display = XOpenDisplay(nullptr);
    if (!display || QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "drag_latency_bench: no X display (run it through scripts/desktop-session.sh)\n");
        return 2;
    }
    Preferences::setText(QStringLiteral("com.quillora.hasCompletedOnboarding"), QStringLiteral("true"));
    Preferences::setText(QStringLiteral("com.quillora.sourceLanguageCode"), QStringLiteral("en"));
    Preferences::setText(QStringLiteral("com.quillora.targetLanguageCode"), QStringLiteral("es"));

    QLabel sentence(kParagraph);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    sentence.setFont(font);
    sentence.setStyleSheet(QStringLiteral("background: white; color: black; padding: 20px;"));
    sentence.setWindowFlags(Qt::FramelessWindowHint);
    sentence.setGeometry(200, 300, 700, 120);
    sentence.show();
    spin([] { return false; }, 300);

    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(kProgram, {});
    QByteArray output;
    spin(
        [&] {
            output += program.readAllStandardError();
            return output.contains("Launch finished");
        },
        20000);
    if (!output.contains("Launch finished")) {
        std::fprintf(stderr, "drag_latency_bench: the program did not start:\n%s\n", output.constData());
        return 1;
    }

    // The first request loads the recognition models and starts the translation pipeline: reported, not counted.
    // The parts are measured between the runs, under the same load, after a warm-up round of their own.
    PartsMeter parts;
    const EndToEnd cold = once(display);
    closePopup();
    parts.measure();
    parts.capture.clear();
    parts.recognition.clear();
    parts.translation.clear();
    std::vector<double> overlay;
    std::vector<double> result;
    std::vector<double> total;
    QString translation = cold.translation;
    for (int i = 0; i < runs; ++i) {
        const EndToEnd run = once(display);
        closePopup();
        if (!parts.measure())
            std::fprintf(stderr, "drag_latency_bench: the parts of run %d did not finish\n", i + 1);
        if (run.overlayMs < 0 || run.resultMs < 0) {
            std::fprintf(stderr, "drag_latency_bench: run %d did not finish\n", i + 1);
            continue;
        }
        overlay.push_back(run.overlayMs);
        result.push_back(run.resultMs);
        total.push_back(run.overlayMs + run.resultMs);
        translation = run.translation;
    }
    // Idle as a user between two captures, then once more.
    spin([] { return false; }, 10000);
    const Memory idle = memoryOf(program.processId());
    const int rowsBeforeIdle = newestHistoryRow().rows;
    const EndToEnd afterIdle = once(display);
    closePopup();
    const bool afterIdleRecorded = newestHistoryRow().rows > rowsBeforeIdle;
    program.terminate();
    if (!program.waitForFinished(5000))
        program.kill();
    program.waitForFinished(5000);
    output += program.readAllStandardError();
    if (qEnvironmentVariableIsSet("QUILLORA_BENCH_PROGRAM_LOG"))
        std::fprintf(stderr, "%s\n", output.constData());
    if (total.empty()) {
        std::fprintf(stderr, "drag_latency_bench: no run finished\n%s\n", output.constData());
        return 1;
    }

    const double capture = bench::median(parts.capture);
    const double recognition = bench::median(parts.recognition);
    const double translationMs = bench::median(parts.translation);
    const double sum = capture + recognition + translationMs;
    const double endToEnd = bench::median(total);

    double loadAverage[3] = {-1, -1, -1};
    getloadavg(loadAverage, 3);
    bench::print(QStringLiteral("drag latency (load average %4), %1 runs after one cold run (%2 ms from button release); translation: %3")
                     .arg(total.size())
                     .arg(cold.resultMs, 0, 'f', 0)
                     .arg(translation.trimmed())
                     .arg(loadAverage[0], 0, 'f', 2));
    QStringList each;
    for (const double ms : result)
        each << QString::number(ms, 'f', 0);
    bench::print(QStringLiteral("  button release -> translation, each run: %1 ms").arg(each.join(QStringLiteral(", "))));
    bench::print(QStringLiteral("  end to end (median):   shortcut release -> overlay %1 ms, button release -> "
                                "translation %2 ms, together %3 ms")
                     .arg(bench::median(overlay), 0, 'f', 1)
                     .arg(bench::median(result), 0, 'f', 1)
                     .arg(endToEnd, 0, 'f', 1));
    bench::print(QStringLiteral("  parts alone (median):  capture %1 ms + recognition %2 ms + translation %3 ms = %4 ms")
                     .arg(capture, 0, 'f', 1)
                     .arg(recognition, 0, 'f', 1)
                     .arg(translationMs, 0, 'f', 1)
                     .arg(sum, 0, 'f', 1));
    if (sum > 0) {
        const double overhead = (endToEnd - sum) / sum * 100;
        const double afterRelease = (bench::median(result) - sum) / sum * 100;
        bench::print(QStringLiteral("  overhead: %1% over the sum (button release alone: %2%); target at most 20% - %3")
                         .arg(overhead, 0, 'f', 1)
                         .arg(afterRelease, 0, 'f', 1)
                         .arg(overhead <= 20 ? QStringLiteral("met") : QStringLiteral("NOT met")));
    }
    const double warm = bench::median(result);
    bench::print(QStringLiteral("  first translation of the run: %1 ms = %2x a warm one (target at most 2x) - %3")
                     .arg(cold.resultMs, 0, 'f', 0)
                     .arg(cold.resultMs / warm, 0, 'f', 2)
                     .arg(cold.resultMs >= 0 && cold.resultMs <= 2 * warm ? QStringLiteral("met") : QStringLiteral("NOT met")));
    bench::print(QStringLiteral("  resident memory 10 s after translating: %1 MiB (target at most 150) - %2; peak %3 MB "
                                "(target at most 400) - %4")
                     .arg(idle.residentMiB, 0, 'f', 0)
                     .arg(idle.residentMiB >= 0 && idle.residentMiB <= 150 ? QStringLiteral("met") : QStringLiteral("NOT met"))
                     .arg(idle.peakMB, 0, 'f', 0)
                     .arg(idle.peakMB >= 0 && idle.peakMB <= 400 ? QStringLiteral("met") : QStringLiteral("NOT met")));
    bench::print(QStringLiteral("  after that idle time: button release -> translation %1 ms%2")
                     .arg(afterIdle.resultMs, 0, 'f', 0)
                     .arg(afterIdleRecorded ? QString() : QStringLiteral(" (did not finish)")));
    XCloseDisplay(display);
    return 0;
}
