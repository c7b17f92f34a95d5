#pragma once

#include <Qt>

class QWidget;

// The three stacking levels of the program's windows.
//  Overlay:  the selection overlay: bypasses the window manager, frameless, above everything.
//  Floating: the result popup and the quick-translate panel: tool windows, frameless, kept on top.
//  Normal:   every other window.
class WindowLevels {
public:
    enum class Level { Normal, Floating, Overlay };

    // The window flags of a level (set them before the window is first shown).
    static Qt::WindowFlags flagsFor(Level level);
    static void apply(QWidget *window, Level level);

    // The level a window's flags give it.
    static Level levelOf(const QWidget *window);

    // Sends every visible, not fully transparent normal-level window of the program, other than `except`, to the
    // back; they keep their stacking order among themselves. Floating and overlay windows keep their place.
    static void sendNormalWindowsBack(const QWidget *except = nullptr);
};
