#pragma once

#include "PhotographedText.h"
#include "ScreenShot.h"

namespace bench {

// Real QMenus of this process, popped up at the top-left of the screen and photographed through the screen
// capturer, with the lines they show: each item's text and, at its right, its shortcut in grey.
class MenuShot {
public:
    // An Edit menu: items with shortcuts, a disabled item, separators, a checked item and a submenu; `dark` gives
    // it a dark palette.
    static PhotographedText editMenu(ScreenShot &shot, bool dark, int pixelSize = 13);
    // A File menu with longer items and three-key shortcuts, in a smaller font.
    static PhotographedText fileMenu(ScreenShot &shot, bool dark);
    // A View menu in a larger font: checked items, a group of radio items, a disabled item.
    static PhotographedText viewMenu(ScreenShot &shot);
    // The Edit menu in Korean, the disabled item too.
    static PhotographedText koreanMenu(ScreenShot &shot, bool dark = false);
    // A main window's menu bar with its Edit menu open below it (the bar's Edit highlighted): both photographed.
    static PhotographedText menuBarOpen(ScreenShot &shot, bool dark);
    // A context menu whose items stand beside the style's icons; `korean` writes them in Korean.
    static PhotographedText contextMenuWithIcons(ScreenShot &shot, bool korean = false);
    // A combo box's open list, its current item highlighted; `korean` names the languages in Korean.
    static PhotographedText comboBoxList(ScreenShot &shot, bool dark, bool korean = false);
};

} // namespace bench
