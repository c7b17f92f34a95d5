#pragma once

class QWidget;

// Keeps a window on every workspace (virtual desktop): the EWMH "sticky" state and the desktop 0xFFFFFFFF, so
// that a window shown on one workspace is the same window, shown, on every other.
class AllDesktops {
public:
    // For a window whose native window exists. Before it is mapped, its own _NET_WM_DESKTOP and _NET_WM_STATE
    // properties say so (Qt keeps a state it did not set when it maps the window); once mapped, the window
    // manager is asked, as EWMH wants. A window manager drops both when the window is hidden: call this before
    // every showing. Nothing off X11.
    static void join(QWidget *window);
};
