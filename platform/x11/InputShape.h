#pragma once

class QRegion;
class QWidget;

// The part of a top-level window that takes pointer input. Elsewhere presses reach the window beneath, as if
// the window were not there (its translucent margins, for instance). X11 with the shape extension only;
// elsewhere nothing happens.
class InputShape {
public:
    // `region` in the window's own coordinates; an empty region gives the whole window back. The window must
    // have its native window (create it first).
    static void set(QWidget *window, const QRegion &region);
};
