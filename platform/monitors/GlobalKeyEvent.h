#pragma once

#include <Qt>
#include <QtGlobal>

// One key press seen anywhere on the desktop by GlobalKeyMonitor.
struct GlobalKeyEvent {
    // The key by position (KeyCombination), Qt::Key_unknown outside the layout-dependent block.
    Qt::Key key = Qt::Key_unknown;
    quint32 x11Keycode = 0;
    // Shift, Control, Alt and Meta held at the press, as tracked from the event stream.
    Qt::KeyboardModifiers modifiers;
    // The keyboard focus was in one of this program's windows.
    bool ownWindowFocused = false;
    // The X server's time of the press in milliseconds (the time a program that copies at this press gives its
    // clipboard), 0 when unknown.
    quint32 serverTime = 0;
};
