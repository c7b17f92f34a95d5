#pragma once

// Whether a compositing manager draws the desktop, so that translucent windows show what lies beneath them.
// Without one, an X11 window's alpha is ignored and a translucent window shows black.
class Compositor {
public:
    // Asked anew at every call (a compositor can start or stop at any time). On X11: the selection
    // _NET_WM_CM_S<screen> has an owner. Platforms other than X11 compose themselves: true.
    static bool isRunning();
};
