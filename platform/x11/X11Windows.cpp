/*
 * Answers questions about X windows through blocking queries on the caller's connection. Window
 * chains run from the innermost window outwards and leave out the root, so a complete one ends
 * with a child of the root. A failed reply ends a walk with what was found so far.
 */
#include "platform/x11/X11Windows.h"

#include <QGuiApplication>
#include <QWindow>

#include <cstdlib>

namespace X11Windows {

xcb_window_t rootOf(xcb_connection_t *connection, int screenNumber)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    return it.data ? it.data->root : 0;
}

QSet<xcb_window_t> ownWindows()
{
    QSet<xcb_window_t> out;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return out;
    const QWindowList windows = QGuiApplication::allWindows();
    for (QWindow *w : windows) {
        // winId() would create a native window for a QWindow that has none yet.
        if (w->handle())
            out.insert(xcb_window_t(w->winId()));
    }
    return out;
}

QList<xcb_window_t> ancestry(xcb_connection_t *connection, xcb_window_t window)
{
    QList<xcb_window_t> chain;
    // The limit bounds the walk, as the tree may change between two queries. For a window 5 in a
    // frame 3 on the root the result is 5, 3.
    for (int depth = 0; window && depth < 32; ++depth) {
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr);
        if (!tree)
            break;
        const bool atRoot = window == tree->root;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (atRoot)
            break;
        chain.append(window);
        window = parent;
    }
    return chain;
}

QList<xcb_window_t> windowsUnderPointer(xcb_connection_t *connection, xcb_window_t root)
{
    QList<xcb_window_t> chain;
    xcb_window_t window = root;
    // Goes down one level per query: the reply names the child of window that holds the pointer,
    // or 0 at the innermost one.
    for (int depth = 0; depth < 32; ++depth) {
        xcb_query_pointer_reply_t *pointer =
            xcb_query_pointer_reply(connection, xcb_query_pointer(connection, window), nullptr);
        if (!pointer)
            break;
        const xcb_window_t child = pointer->child;
        std::free(pointer);
        if (!child)
            break;
        chain.prepend(child);
        window = child;
    }
    return chain;
}

xcb_window_t focusWindow(xcb_connection_t *connection, xcb_window_t root)
{
    xcb_get_input_focus_reply_t *focus =
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr);
    if (!focus)
        return 0;
    xcb_window_t window = focus->focus;
    std::free(focus);
    // PointerRoot is a marker and not a window id, so the innermost window under the pointer is
    // taken, or 0 over the bare root.
    if (window == XCB_INPUT_FOCUS_POINTER_ROOT || window == root) {
        const QList<xcb_window_t> under = windowsUnderPointer(connection, root);
        return under.isEmpty() ? 0 : under.first();
    }
    return window; // XCB_NONE is 0
}

// A window manager's frame around one of our windows is not ours, so a match anywhere in the chain
// is enough.
bool isOwn(const QList<xcb_window_t> &chain)
{
    const QSet<xcb_window_t> own = ownWindows();
    for (xcb_window_t w : chain) {
        if (own.contains(w))
            return true;
    }
    return false;
}

} // namespace X11Windows
