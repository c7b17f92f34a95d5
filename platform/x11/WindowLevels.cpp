#include "platform/x11/WindowLevels.h"

#include "platform/x11/X11Windows.h"

#include <QApplication>
#include <QHash>
#include <QWidget>

#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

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

namespace {

// The windows' places in the X server's stacking order (bottom first): the place of each one's top-level
// ancestor among the root's children (a window manager's frame, or the window itself). Nothing off X11.
QHash<const QWidget *, int> stackingPlaces(const QList<QWidget *> &windows)
{
    QHash<const QWidget *, int> places;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return places;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return places;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    if (!tree)
        return places;
    QHash<xcb_window_t, int> order;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        order.insert(children[i], i);
    std::free(tree);
    for (const QWidget *window : windows) {
        const QList<xcb_window_t> chain = X11Windows::ancestry(connection, xcb_window_t(window->winId()));
        if (!chain.isEmpty())
            places.insert(window, order.value(chain.last(), -1));
    }
    return places;
}

} // namespace

void WindowLevels::sendNormalWindowsBack(const QWidget *except)
{
    QList<QWidget *> normal;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (window == except || !window->isWindow() || !window->isVisible())
            continue;
        const Qt::WindowType type = window->windowType();
        if (type != Qt::Window && type != Qt::Dialog)
            continue; // menus, tooltips, tool windows and the like are not normal-level windows
        if (levelOf(window) != Level::Normal || window->windowOpacity() <= 0.0)
            continue;
        normal.append(window);
    }
    // Lowered from the top one down, each goes below the one lowered before: they keep their order among
    // themselves.
    const QHash<const QWidget *, int> places = stackingPlaces(normal);
    std::stable_sort(normal.begin(), normal.end(), [&places](const QWidget *a, const QWidget *b) {
        return places.value(a, -1) > places.value(b, -1);
    });
    for (QWidget *window : std::as_const(normal))
        window->lower();
}
