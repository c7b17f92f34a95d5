#pragma once

#include "ScreenShot.h"
#include "ScreenTextCase.h"

#include <vector>

namespace bench {

// Every case of the screen-text bench, photographed now through the screen capturer: interface text drawn in a
// window (grey and low-contrast text on light and dark backgrounds, selection and link colours, condensed type,
// messages beside an icon, grey Korean), real xterms (bitmap and Xft fonts and sizes, dark and coloured themes, bold
// and underlined text, wrapped lines, the cursor after a prompt or below the text) and real Qt widgets (message
// boxes, grey placeholders, menus with grey shortcuts and disabled items, disabled controls beside enabled ones, item
// views with a header, a grey column and a selected row, tool tips, status and tab bars, a word selected in an
// editor; some in Korean too). A case whose picture could not be taken has a null image. With `onlyKind`, only the
// cases of that class are photographed.
std::vector<ScreenTextCase> screenTextCases(ScreenShot &shot, const QString &onlyKind = QString());

} // namespace bench
