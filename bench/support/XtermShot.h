#pragma once

#include "ScreenShot.h"
#include "XtermSetup.h"

#include <QImage>
#include <QStringList>

namespace bench {

// A real xterm at the top-left of the screen, set up as `setup` says, photographed through the screen capturer:
// the lines printed by the shell with the cursor on the line below (or after the last line's text), the pointer
// inside it or away (there is no window manager: the pointer decides the focus), a word selected by a double click.
// `dragged` photographs only what a user's drag over the text would: the whole width, down to half a line below the
// cursor (it counts one screen row per line, so it is for lines that do not wrap). A null image when xterm did not
// start or show.
class XtermShot {
public:
    static QImage capture(ScreenShot &shot, const XtermSetup &setup);
};

} // namespace bench
