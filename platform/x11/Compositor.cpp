/*
 * Tells whether a compositing manager is running; on platforms other than X11 one is assumed, and
 * without a display connection the answer is no.
 */
#include "platform/x11/Compositor.h"

#include <QByteArray>
#include <QGuiApplication>

#include <QtGui/qguiapplication_platform.h>

#include <X11/Xlib.h>

bool Compositor::isRunning()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return true;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    if (!display)
        return false;
    // On screen 0 this is _NET_WM_CM_S0, the selection a running compositing manager owns.
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(DefaultScreen(display));
    const Atom selection = XInternAtom(display, name.constData(), False);
    return selection != None && XGetSelectionOwner(display, selection) != None;
}
