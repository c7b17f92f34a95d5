// Start-up benchmark: the time from process start until the program's tray icon is embedded in the tray host,
// and the resident memory once it has idled, for quillora and for a minimal Qt Widgets tray program.
// Run inside the private desktop session (bench/run.sh), which provides the X server and a tray host.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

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
    if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count))
        return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) {
        XClassHint hint{nullptr, nullptr};
        if (window != root && XGetClassHint(display, children[i], &hint)) {
            found = hint.res_name && instance == hint.res_name;
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        if (!found)
            found = findEmbedded(display, children[i], root, instance);
    }
    if (children)
        XFree(children);
    return found;
}

double residentMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

struct Figures {
    double startupMs = -1;
    double idleMegabytes = -1;
};

Figures measure(Display *display, const QString &program, const QByteArray &instance)
{
    QTemporaryDir runtime;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program, {});
    Figures figures;
    if (!process.waitForStarted(10000))
        return figures;
    const Window root = DefaultRootWindow(display);
    while (clock.elapsed() < 20000) {
        if (findEmbedded(display, root, root, instance)) {
            figures.startupMs = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
        QThread::msleep(2);
    }
    QThread::sleep(2); // idle
    figures.idleMegabytes = residentMegabytes(process.processId());
    process.terminate();
    if (!process.waitForFinished(5000))
        process.kill();
    process.waitForFinished(5000);
    return figures;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
    for (int run = 0; run < runs; ++run) {
        for (Subject &s : subjects) {
            const Figures f = measure(display, s.program, s.instance);
            s.startup.push_back(f.startupMs);
            s.memory.push_back(f.idleMegabytes);
        }
    }
    std::printf("%-26s %14s %16s\n", "program", "start-up (ms)", "idle RSS (MB)");
    for (const Subject &s : subjects)
        std::printf("%-26s %14.1f %16.1f\n", s.label, median(s.startup), median(s.memory));
    const double startupRatio = median(subjects[1].startup) / median(subjects[0].startup);
    const double memoryRatio = median(subjects[1].memory) / median(subjects[0].memory);
    std::printf("ratio to the minimal program: start-up %.2fx, idle memory %.2fx (target: at most 1.5x each)\n",
                startupRatio, memoryRatio);
    XCloseDisplay(display);
    return startupRatio <= 1.5 && memoryRatio <= 1.5 ? 0 : 1;
}
