/*
 * Tries the X display by opening a connection and closing it again, using just environment
 * variables and xcb, so no application object is needed.
 */
#include "platform/x11/X11Session.h"

#include <QByteArray>
#include <QtGlobal>

#include <xcb/xcb.h>

std::optional<QString> X11Session::unavailableReason()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // A prefix test, because options or fallback platforms may follow the name, as in
    // "xcb;offscreen".
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return std::nullopt; // another platform chosen on purpose (tests, offscreen tools)
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty()) {
        if (!qgetenv("WAYLAND_DISPLAY").isEmpty())
            return QStringLiteral("this is a Wayland session without an X display (DISPLAY is not set)");
        return QStringLiteral("no X display is set (DISPLAY is empty)");
    }
    xcb_connection_t *connection = xcb_connect(display.constData(), nullptr);
    // Asked before the disconnect, which frees the connection even when it failed.
    const bool failed = !connection || xcb_connection_has_error(connection);
    if (connection)
        xcb_disconnect(connection);
    if (failed)
        return QStringLiteral("the X display \"%1\" cannot be opened").arg(QString::fromLocal8Bit(display));
    return std::nullopt;
}
