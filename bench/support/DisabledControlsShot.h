#pragma once

#include "PhotographedText.h"
#include "ScreenShot.h"

namespace bench {

// Real Qt widgets where grey disabled or placeholder text stands beside black text, photographed through the screen
// capturer with the lines they show.
class DisabledControlsShot {
public:
    // A group of check boxes and radio buttons whose disabled items are at the top, in the middle and at the
    // bottom, over a row of push buttons of which one is disabled; `korean` writes them in Korean.
    static PhotographedText mixedGroup(ScreenShot &shot, bool dark, bool korean = false);
    // A whole group disabled, its title too, under an enabled line of text.
    static PhotographedText disabledGroup(ScreenShot &shot, bool dark);
    // A list of plain rows whose last row is disabled.
    static PhotographedText listWithDisabledLastRow(ScreenShot &shot, bool dark);
    // Labels beside line edits that show only their grey placeholders, each row ending in a push button.
    static PhotographedText labelledFields(ScreenShot &shot, int pixelSize);
};

} // namespace bench
