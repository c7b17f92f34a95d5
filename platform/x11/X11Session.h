#pragma once

#include <QString>

#include <optional>

// Whether the program can run here at all: it needs an X11 display (under Wayland only through an X server of
// its own, DISPLAY). Asked before the application object exists, so that a missing display gives a plain
// message instead of the toolkit's abort.
class X11Session {
public:
    // Why no X display can be used now, or nothing when one answers. Only looked at when the toolkit will use
    // X11 (QT_QPA_PLATFORM unset or "xcb").
    static std::optional<QString> unavailableReason();
};
