/*
 * Answers from Qt's platform plugin: true only on "xcb" with an open X11 display, so any other
 * platform name gives false.
 */
#include "platform/selection/AccessibilityTrust.h"

#include <QGuiApplication>

#include <QtGui/qguiapplication_platform.h>

namespace AccessibilityTrust {

bool isProcessTrusted()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 && x11->display();
}

} // namespace AccessibilityTrust
