#pragma once

#include "PhotographedText.h"
#include "ScreenShot.h"

namespace bench {

// The small text around a window's content, shown by real Qt widgets and photographed through the screen capturer
// with the lines they show: tool tips, status bars and tab bars.
class BarShot {
public:
    // A real tool tip (QToolTip) of two lines: dark text on the pale tool-tip ground, or light on dark.
    static PhotographedText toolTip(ScreenShot &shot, bool dark);
    // A rich-text tool tip: a bold title over two plain lines (kept from wrapping).
    static PhotographedText richToolTip(ScreenShot &shot);
    // A main window's status bar: a grey message in a small font and the permanent fields at its right; `korean`
    // writes the message in Korean.
    static PhotographedText statusBar(ScreenShot &shot, bool dark, int pixelSize, bool korean = false);
    // A QTabWidget, its second tab selected, over the page's two lines of text; `korean` writes them in Korean.
    static PhotographedText tabs(ScreenShot &shot, bool dark, bool korean = false);
    // An editor's document tabs, each with its close button, over two lines of the open document; `korean` names
    // the documents and writes the lines in Korean.
    static PhotographedText documentTabs(ScreenShot &shot, bool dark, bool korean = false);
    // A copy in progress: a line of text over a progress bar that shows its percentage, a grey detail line and a
    // Cancel button.
    static PhotographedText progress(ScreenShot &shot, bool dark);
    // A main window's tool bar: buttons with their text beside the style's icons (or under them), one of them
    // disabled; `korean` labels them in Korean.
    static PhotographedText toolBar(ScreenShot &shot, bool dark, bool korean = false, bool textUnder = false);
};

} // namespace bench
