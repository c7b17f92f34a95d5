#pragma once

#include <QSet>
#include <QtGlobal>

#include <xcb/xcb.h>

// Small X11 window queries shared by the desktop monitors and the selected-text reader, each on the
// caller's own connection.
namespace X11Windows {

xcb_window_t rootOf(xcb_connection_t *connection, int screenNumber);

// The X windows of this program's own top-level windows (empty unless Qt runs on xcb).
QSet<xcb_window_t> ownWindows();

// The window and its ancestors up to (not including) the root.
QList<xcb_window_t> ancestry(xcb_connection_t *connection, xcb_window_t window);

// The window holding the keyboard focus; with PointerRoot focus, the deepest window under the pointer.
// 0 when nothing has the focus.
xcb_window_t focusWindow(xcb_connection_t *connection, xcb_window_t root);

// The deepest window under the pointer and every window above it (outermost last), empty over the root.
QList<xcb_window_t> windowsUnderPointer(xcb_connection_t *connection, xcb_window_t root);

// Whether the window, or one of its ancestors or (for the pointer) descendants, is one of ours.
bool isOwn(const QList<xcb_window_t> &chain);

} // namespace X11Windows
