#include "platform/x11/WindowLevels.h"

#include <QApplication>
#include <QWidget>

Qt::WindowFlags WindowLevels::flagsFor(Level level)
{
    switch (level) {
    case Level::Overlay:
        return Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint | Qt::WindowStaysOnTopHint;
    case Level::Floating:
        return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    case Level::Normal:
        break;
    }
    return Qt::Window;
}

void WindowLevels::apply(QWidget *window, Level level)
{
    window->setWindowFlags(flagsFor(level));
}

WindowLevels::Level WindowLevels::levelOf(const QWidget *window)
{
    const Qt::WindowFlags flags = window->windowFlags();
    if (flags.testFlag(Qt::X11BypassWindowManagerHint))
        return Level::Overlay;
    if (flags.testFlag(Qt::WindowStaysOnTopHint))
        return Level::Floating;
    return Level::Normal;
}

void WindowLevels::sendNormalWindowsBack(const QWidget *except)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window == except || !window->isWindow() || !window->isVisible())
            continue;
        const Qt::WindowType type = window->windowType();
        if (type != Qt::Window && type != Qt::Dialog)
            continue; // menus, tooltips, tool windows and the like are not normal-level windows
        if (levelOf(window) != Level::Normal || window->windowOpacity() <= 0.0)
            continue;
        window->lower();
    }
}
