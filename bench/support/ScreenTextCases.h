#pragma once

#include "ScreenShot.h"
#include "ScreenTextCase.h"

#include <vector>

namespace bench {

// Every case of the screen-text bench, photographed now through the screen capturer: interface text drawn in a
// window (grey and low-contrast text on light and dark backgrounds, selection and link colours, condensed type,
// messages beside an icon, grey Korean), real xterms (the default bitmap font, Xft fonts, dark themes) and real Qt
// dialogs (a message box, grey placeholders). A case whose picture could not be taken has a null image. With
// `onlyKind`, only the cases of that class are photographed.
std::vector<ScreenTextCase> screenTextCases(ScreenShot &shot, const QString &onlyKind = QString());

} // namespace bench
