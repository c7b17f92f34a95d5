#pragma once

#include "ScreenShot.h"

#include <QImage>
#include <QStringList>

namespace bench {

// A real xterm at the top-left of the screen, showing `lines` (printed by the shell, one per line) with the cursor
// on the line below (with `cursorOnLastLine`, right after the last line's text, as after a prompt), photographed
// through the screen capturer. `arguments` choose its font and colours (`-fa 'DejaVu Sans Mono' -fs 11`,
// `-bg '#1e1e1e'`; none: the default bitmap font, black on white); `focused` moves the pointer into it, so that its
// cursor is a filled block, else an outline. `dragged` photographs only what a user's drag over the text would: the
// whole width, down to half a line below the cursor (it counts one screen row per line, so it is for lines that do
// not wrap). A null image when xterm did not start or show.
class XtermShot {
public:
    static QImage capture(ScreenShot &shot, const QStringList &arguments, const QStringList &lines, int columns,
                          int rows, bool focused, bool dragged = false, bool cursorOnLastLine = false);
};

} // namespace bench
