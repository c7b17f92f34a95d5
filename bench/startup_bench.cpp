// Start-up benchmark: the time from process start until the program's tray icon is embedded in the tray host,
// and the resident memory once it has idled, for quillora and for a minimal Qt Widgets tray program. quillora
// starts as it does at every login, its first-run wizard done (the target is for that start); its very first
// start, which opens the wizard, is measured too, without a target. Then quillora's resident memory once it has
// idled after its first screen translation (engines warm), driven through the program's own road: Alt+Shift+E and
// a real drag (xdotool) over a window that shows an English sentence, translated to Spanish on the device.
// Run inside the private desktop session (bench/run.sh), which provides the X server and a tray host.
#include "platform/preferences/Preferences.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A window whose WM_CLASS instance is `instance` and that has been reparented away from the root (embedded).
bool findEmbedded(Display *display, Window window, Window root, const QByteArray &instance)
{
    Window rootReturn = 0;
    Window parent = 0;
    Window *children = nullptr;
    unsigned int count = 0;
    // Zero means the query failed, and the subtree then counts as holding no match.
    if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XClassHint hint{nullptr, nullptr};
        // Direct children of the root are never matched themselves, since a tray icon still at the
        // top level has not been embedded yet. The search still descends into them, because the
        // tray host's window is one of them or lies below one.
        if (window != root && XGetClassHint(display, children[i], &hint)) {
            // XGetClassHint allocates both strings and the caller must free them, so the
            // comparison comes before the XFree calls.
            found = hint.res_name && instance == hint.res_name;
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        // Goes depth first and stops at the first match. The loop ends through its condition and
        // not by returning, so the list of children is still freed below.
        if (!found)
            found = findEmbedded(display, children[i], root, instance);
    }
    if (children)
        XFree(children);
    return found;
}

// Reads the resident size from the kernel's status file for the process. A line "VmRSS: 51200 kB"
// loses its first six characters, leaves "51200" as the first word and gives 50 MB. The result is
// -1 when the process is gone or the line is absent.
double residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Files under /proc report a size of zero, so the content is read in one go instead of looping
    // until the end of the file.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// Waits up to `timeoutMs` for `done`, with this process's own windows kept painted.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock, so one that already holds succeeds at once. A
    // condition that is never true turns the call into a plain pause that still handles events,
    // which is how the idle waits further down use it.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

// Returns what the program printed, or an empty string if it did not start or took longer than 10
// seconds. The overlay check then finds no matching line and simply tries again.
QString output(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Blocks until the command has ended, so successive key and mouse steps reach the X server in the
// order they are written.
bool xdotool(const QStringList &args)
{
    return QProcess::execute(QStringLiteral("xdotool"), args) == 0;
}

// A window of quillora as large as the whole screen: the selection overlay.
bool overlayIsShown(const QSize &screen)
{
    // xwininfo prints a window's class and geometry on one line, so both are looked for together;
    // on a 1920x1080 screen the geometry is "1920x1080+0+0".
    const QString geometry = QStringLiteral("%1x%2+0+0").arg(screen.width()).arg(screen.height());
    const QStringList lines = output(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")})
                                  .split(QLatin1Char('\n'));
    return std::any_of(lines.begin(), lines.end(), [&](const QString &line) {
        return line.contains(QStringLiteral("\"quillora\"")) && line.contains(geometry);
    });
}

// How many translations the program's history holds.
int historyRows()
{
    // This location follows XDG_DATA_HOME, which main points to a temporary directory before
    // anything is started. The programs started here inherit the same value.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/Quillora/default.store");
    // Before the first translation there may be no store at all, which counts as an empty history.
    if (!QFile::exists(path))
        return 0;
    int rows = 0;
    {
        // The inner block destroys the query and the database handle before removeDatabase is
        // called; Qt complains about a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("bench-reader"));
        db.setDatabaseName(path);
        // Read-only access keeps this reader from creating or changing the store while the program
        // is using it.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            // Records with an error message are left out, so a failed translation does not end the
            // wait in warmMegabytes.
            if (query.exec(QStringLiteral("SELECT COUNT(*) FROM TranslationRecord WHERE errorMessage IS NULL OR "
                                          "errorMessage = ''")) &&
                query.next())
                rows = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bench-reader"));
    return rows;
}

// The result of one start; -1 marks a value that could not be measured.
struct Figures {
    double startupMs = -1;
    double idleMegabytes = -1;
};

// Starts the program, polls the window tree until its icon is embedded, lets it idle and reads its
// memory, then ends it. Each call uses a new process.
Figures measure(Display *display, const QString &program, const QByteArray &instance)
{
    // A new, empty runtime directory for each start, so that the program meets no sockets or locks
    // left there by another instance.
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    // The clock starts before the process does, so creating the process and loading its libraries
    // are part of the start-up time.
    clock.start();
    process.start(program, {});
    Figures figures;
    if (!process.waitForStarted(10000))
        return figures;
    const Window root = DefaultRootWindow(display);
    // Polling with 2 ms sleeps makes the figure late by about that much plus one walk of the tree.
    // After 20 seconds without an icon the start-up time stays -1.
    while (clock.elapsed() < 20000) {
        if (findEmbedded(display, root, root, instance)) {
            figures.startupMs = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
        QThread::msleep(2);
    }
    QThread::sleep(2); // idle
    // The memory must be read while the process is alive, since its /proc entry disappears when it
    // ends.
    figures.idleMegabytes = residentMegabytes(process.processId());
    process.terminate();
    // A polite request to quit comes first and a forced kill only after 5 seconds. The last wait
    // makes sure the process is gone before the next one starts.
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
    return figures;
}

// quillora's resident memory once it has idled after one screen translation. -1 when the translation did not
// arrive.
double warmMegabytes(const QString &program, const QSize &screen)
{
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(env);
    // Both output channels end up in one log, so the launch message is found on either of them and
    // the log can be printed on failure.
    process.setProcessChannelMode(QProcess::MergedChannels);
    QByteArray log;
    process.start(program, {});
    double megabytes = -1;
    // All runs share one history, so later runs begin with rows from earlier ones. Only growth
    // beyond this count shows that the current run's translation has arrived.
    const int before = historyRows();
    const bool launched = process.waitForStarted(10000) && waitFor(
                                                                [&] {
                                                                    log += process.readAll();
                                                                    return log.contains("Launch finished");
                                                                },
                                                                20000);
    if (launched) {
        // Pressing and releasing are separate commands, and the letter is released before the
        // modifiers.
        xdotool({QStringLiteral("keydown"), QStringLiteral("alt+shift+e")});
        xdotool({QStringLiteral("keyup"), QStringLiteral("26")}); // e
        xdotool({QStringLiteral("keyup"), QStringLiteral("alt+shift")});
        // The drag has to wait for the overlay; without it the mouse events would go to whatever
        // window lies below.
        if (waitFor([&] { return overlayIsShown(screen); }, 10000)) {
            // The drag runs from (190, 290) in five steps of 144 by 28 pixels to (910, 430). That
            // encloses the sentence window set up in main, from (200, 300) to (900, 420), with 10
            // pixels to spare on each side. Changing one of the two means changing the other.
            xdotool({QStringLiteral("mousemove"), QStringLiteral("190"), QStringLiteral("290")});
            xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
            for (int step = 1; step <= 5; ++step)
                xdotool({QStringLiteral("mousemove"), QString::number(190 + step * 144),
                         QString::number(290 + step * 28)});
            xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
            if (waitFor([&] { return historyRows() > before; }, 60000)) {
                // The pause goes through waitFor and not a plain sleep, so the sentence window of
                // this process stays painted.
                waitFor([] { return false; }, 2000); // idle
                megabytes = residentMegabytes(process.processId());
            }
        }
    }
    if (megabytes < 0)
        std::fprintf(stderr, "startup_bench: the screen translation did not arrive; program output:\n%s\n",
                     log.constData());
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
    return megabytes;
}

// Sorts its own copy, so the caller's order is kept. With an even count it takes the upper of the
// two middle values: 1, 2, 3, 4 gives 3. An empty list gives -1.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    // Private settings and history for every program this starts.
    QTemporaryDir home;
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        const QString dir = home.path() + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(dir);
        qputenv(name, dir.toLocal8Bit());
    }
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "startup_bench: no X display (run it through bench/run.sh)\n");
        return 2;
    }
    struct Subject {
        const char *label;
        QString program;
        QByteArray instance;
        std::vector<double> startup;
        std::vector<double> memory;
    };
    Subject subjects[] = {
        {"minimal Qt tray program", QStringLiteral(QUILLORA_BINARY_DIR "/bench/minimal_tray"), "minimal_tray", {}, {}},
        {"quillora", QStringLiteral(QUILLORA_BINARY_DIR "/app/quillora"), "quillora", {}, {}},
    };
    // The first start, with nothing stored yet: the wizard opens.
    Subject firstStart{"quillora, first start", subjects[1].program, subjects[1].instance, {}, {}};
    for (int run = 0; run < runs; ++run) {
        const Figures f = measure(display, firstStart.program, firstStart.instance);
        firstStart.startup.push_back(f.startupMs);
        firstStart.memory.push_back(f.idleMegabytes);
    }
    // Every later start: onboarding done.
    Preferences::setText(QStringLiteral("com.quillora.hasCompletedOnboarding"), QStringLiteral("true"));
    for (int run = 0; run < runs; ++run) {
        for (Subject &s : subjects) {
            const Figures f = measure(display, s.program, s.instance);
            s.startup.push_back(f.startupMs);
            s.memory.push_back(f.idleMegabytes);
        }
    }
    // After the first translation: English to Spanish on the device, and a sentence to read.
    Preferences::setText(QStringLiteral("com.quillora.sourceLanguageCode"), QStringLiteral("en"));
    Preferences::setText(QStringLiteral("com.quillora.targetLanguageCode"), QStringLiteral("es"));
    QLabel sentence(QStringLiteral("The house is big."));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    sentence.setFont(font);
    sentence.setStyleSheet(QStringLiteral("background: white; color: black; padding: 20px;"));
    sentence.setWindowFlags(Qt::FramelessWindowHint);
    sentence.setGeometry(200, 300, 700, 120);
    sentence.show();
    waitFor([] { return false; }, 300);
    const QSize screen(DisplayWidth(display, DefaultScreen(display)), DisplayHeight(display, DefaultScreen(display)));
    std::vector<double> warm;
    for (int run = 0; run < runs; ++run)
        warm.push_back(warmMegabytes(subjects[1].program, screen));
    sentence.hide();

    std::printf("%-26s %14s %16s\n", "program", "start-up (ms)", "idle RSS (MB)");
    for (const Subject &s : subjects)
        std::printf("%-26s %14.1f %16.1f\n", s.label, median(s.startup), median(s.memory));
    std::printf("%-26s %14.1f %16.1f\n", firstStart.label, median(firstStart.startup), median(firstStart.memory));
    std::printf("%-26s %14s %16.1f\n", "quillora, engines warm", "", median(warm));
    constexpr double kTarget = 1.3;
    const double startupRatio = median(subjects[1].startup) / median(subjects[0].startup);
    const double memoryRatio = median(subjects[1].memory) / median(subjects[0].memory);
    std::printf("ratio to the minimal program: start-up %.2fx, idle memory %.2fx (target: at most %.1fx each)\n",
                startupRatio, memoryRatio, kTarget);
    std::printf("first start, with the first-run wizard open: start-up %.2fx, idle memory %.2fx (no target)\n",
                median(firstStart.startup) / median(subjects[0].startup),
                median(firstStart.memory) / median(subjects[0].memory));
    std::printf("after the first screen translation: %.2fx the minimal program's idle memory (Tesseract's models for "
                "script detection, Korean, Latin and Vietnamese, kept warm; no target)\n",
                median(warm) / median(subjects[0].memory));
    XCloseDisplay(display);
    return startupRatio <= kTarget && memoryRatio <= kTarget ? 0 : 1;
}
