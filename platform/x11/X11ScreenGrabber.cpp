/*
 * Takes a picture of one screen, at once or after a wait in which a closed window disappears from
 * it. The delayed way syncs with the X server, waits, syncs again and passes the image on through
 * a promise.
 */
#include "platform/x11/X11ScreenGrabber.h"

#include "platform/log/Log.h"
#include "platform/screens/Screens.h"
#include "platform/x11/Compositor.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>

namespace {

bool isX11()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Waits until the X server has handled every request sent so far (the unmapping of a closed window included).
void roundTrip()
{
    if (!isX11())
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (Display *display = x11 ? x11->display() : nullptr)
        XSync(display, False);
}

} // namespace

// Each call makes a new grabber without a QObject parent, so the shared pointer alone owns it.
std::shared_ptr<ScreenGrabber> ScreenGrabber::system()
{
    return std::make_shared<X11ScreenGrabber>();
}

X11ScreenGrabber::X11ScreenGrabber(QObject *parent) : QObject(parent) {}

bool X11ScreenGrabber::hasPermission() const
{
    // Under XWayland a grab comes back black outside the program's own X11 windows.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
        qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland"))
        return false;
    return isX11();
}

QList<ScreenRef> X11ScreenGrabber::displays() const
{
    return Screens::all();
}

std::optional<ScreenRef> X11ScreenGrabber::mainDisplay() const
{
    return Screens::primary();
}

// A frame at 60 Hz lasts about 16.7 ms, so 17 covers one and 34 two.
int X11ScreenGrabber::settleDelayMs()
{
    return Compositor::isRunning() ? 34 : 17;
}

Async<QImage> X11ScreenGrabber::grabSettled(const ScreenRef &display)
{
    Promise<QImage> promise;
    // Makes the delay count from the moment the server has handled the unmapping, not from when it
    // was queued.
    roundTrip();
    // With this as the context the lambda does not run once the grabber is destroyed, so the
    // grabber must outlive the delay for a picture to arrive.
    QTimer::singleShot(settleDelayMs(), this, [this, promise, display] {
        roundTrip();
        QImage image = grabNow(display);
        if (image.isNull())
            promise.reject(PlatformError(QStringLiteral("capture"), QStringLiteral("The screen could not be captured.")));
        else
            promise.resolve(std::move(image));
    });
    return promise.future();
}

QImage X11ScreenGrabber::grabNow(const ScreenRef &display)
{
    QScreen *screen = display.screen();
    // The screen may be unplugged during the delay; grabSettled() turns the null image into a
    // rejection.
    if (!screen) {
        qCWarning(lcCapture) << "screen" << display.name << "has gone";
        return QImage();
    }
    return screen->grabWindow(0).toImage();
}
