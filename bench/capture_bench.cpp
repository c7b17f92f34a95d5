// Capture: the time from the selection overlay's completion to the cropped image in hand, with real pointer
// input, without and with a compositing manager. Run inside the desktop session:
//   bash scripts/desktop-session.sh build/bench/capture_bench
#include "BenchSupport.h"

#include "core/capture/ScreenCapturer.h"
#include "platform/screens/ScreenGrabber.h"
#include "platform/screens/Screens.h"
#include "platform/x11/Compositor.h"
#include "platform/x11/X11ScreenGrabber.h"
#include "windows/overlay/SelectionOverlayView.h"
#include "windows/overlay/SelectionOverlayWindow.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QWidget>
#include <QWindow>

namespace {

constexpr int kRuns = 10;
// Compared exactly with captured pixels, so any dimming left by the overlay shows as a different
// colour.
const QColor kBackground(30, 160, 90);

// Keeps events flowing until `done` holds or the time is up. It does not report which happened, so
// callers look at their own state afterwards. A `done` that is always false makes it a plain wait.
void spin(const std::function<bool()> &done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
}

struct Run {
    double ms = 0;
    bool clean = false; // the image shows the backdrop undimmed
};

Run once(int index)
{
    SelectionOverlayWindow overlay;
    std::optional<QRectF> rect;
    QElapsedTimer sinceCompletion;
    bool completed = false;
    // The clock starts inside the completion callback, which leaves the drag itself out of the
    // measured time.
    overlay.showSelectionOverlay([&](std::optional<QRectF> r) {
        sinceCompletion.start();
        rect = r;
        completed = true;
    });
    // Real pointer input sent before the overlay holds its grab could go to another window.
    spin([&] { return overlay.hasInputGrab(); });
    // Each run moves the region 7 pixels to the right: run 3 drags from (121, 100) to (521, 400),
    // always 400 x 300.
    const int x = 100 + index * 7;
    // This blocks until xdotool exits, so the overlay handles the queued pointer events only in
    // the wait that follows.
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(x), QStringLiteral("100"), QStringLiteral("mousedown"),
                       QStringLiteral("1"), QStringLiteral("mousemove"), QString::number(x + 50), QStringLiteral("150"),
                       QStringLiteral("mousemove"), QString::number(x + 400), QStringLiteral("400"),
                       QStringLiteral("mouseup"), QStringLiteral("1")});
    spin([&] { return completed; });
    Run run;
    // Empty when the overlay completed without a selection or did not complete in time; the run
    // then counts as not clean.
    if (!rect)
        return run;
    ScreenCapturer capturer;
    const Result<QImage> image = bench::wait(capturer.captureRegion(*rect, overlay.coveredScreen()));
    // Read before the pixels are inspected, so that the check adds nothing to the time.
    run.ms = sinceCompletion.nsecsElapsed() / 1e6;
    if (image.ok()) {
        const QImage &picture = image.value();
        const QColor corner = picture.pixelColor(0, 0);
        const QColor middle = picture.pixelColor(picture.width() / 2, picture.height() / 2);
        run.clean = corner == kBackground && middle == kBackground;
    }
    return run;
}

// Prints one table row for the current desktop state; the field widths match those of the header
// in main, and a negative width aligns left.
void measure(const QString &label)
{
    std::vector<double> times;
    int clean = 0;
    for (int i = 0; i < kRuns; ++i) {
        const Run run = once(i);
        times.push_back(run.ms);
        clean += run.clean ? 1 : 0;
    }
    bench::print(QStringLiteral("%1 | %2 | %3 | %4 | %5/%6")
                     .arg(label, -18)
                     .arg(X11ScreenGrabber::settleDelayMs(), 8)
                     .arg(bench::median(times), 9, 'f', 1)
                     .arg(*std::max_element(times.begin(), times.end()), 7, 'f', 1)
                     .arg(clean)
                     .arg(kRuns));
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede the QApplication, which chooses its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    const std::optional<ScreenRef> screen = Screens::primary();
    if (!screen)
        return 1;
    QWidget backdrop;
    backdrop.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, kBackground);
    backdrop.setPalette(palette);
    // Covers the whole primary screen, so every dragged region has a known, uniform colour.
    backdrop.setGeometry(screen->geometry.toRect());
    backdrop.show();
    spin([&] { return backdrop.windowHandle() && backdrop.windowHandle()->isExposed(); });
    // Exposure only means that the window may paint; this fixed 200 ms gives the colour time to
    // reach the screen.
    spin([] { return false; }, 200);

    bench::print(QStringLiteral("Capture: overlay completion -> cropped image (400 x 300 at scale %1), %2 runs")
                     .arg(screen->scale)
                     .arg(kRuns));
    bench::print(QStringLiteral("%1 | %2 | %3 | %4 | %5")
                     .arg(QStringLiteral("desktop"), -18)
                     .arg(QStringLiteral("settle ms"), 8)
                     .arg(QStringLiteral("median ms"), 9)
                     .arg(QStringLiteral("max ms"), 7)
                     .arg(QStringLiteral("undimmed")));
    // Runs before xcompmgr is started, as the two rows are told apart only by this order.
    measure(QStringLiteral("no compositor"));

    const QString xcompmgr = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
    // A missing xcompmgr leaves out the second row and is not a failure.
    if (xcompmgr.isEmpty()) {
        bench::print(QStringLiteral("xcompmgr not installed: no compositor run"));
        return 0;
    }
    QProcess compositor;
    compositor.start(xcompmgr, {});
    compositor.waitForStarted();
    // A started process is not yet a working compositor, so this waits up to 5 s for it to be
    // detected, then 200 ms more for the screen to settle.
    spin([] { return Compositor::isRunning(); });
    spin([] { return false; }, 200);
    measure(QStringLiteral("xcompmgr"));
    compositor.terminate();
    // Gives the compositor up to 3 s to exit before its QProcess is destroyed, which would kill it
    // if it still ran.
    compositor.waitForFinished(3000);
    return 0;
}
