#pragma once

#include "PhotographedText.h"
#include "ScreenShot.h"

namespace bench {

// Text with one word selected, as an editor of a focused window shows it: the word white on the highlight colour
// within dark text on a light ground (or light on dark). Real Qt editors photographed through the screen capturer.
class SelectionShot {
public:
    // A QLineEdit holding one sentence with one word selected.
    static PhotographedText lineEdit(ScreenShot &shot, bool dark);
    // A QLineEdit whose whole text is selected, as after a click into an address field.
    static PhotographedText lineEditAllSelected(ScreenShot &shot, bool dark);
    // A QTextEdit of three lines with a word selected in the middle one.
    static PhotographedText textEdit(ScreenShot &shot, bool dark);
    // A QTextEdit of three lines with a selection from the middle of the first line into the second.
    static PhotographedText textEditAcrossLines(ScreenShot &shot);
    // A Korean QLineEdit with one word selected.
    static PhotographedText koreanLineEdit(ScreenShot &shot);
    // A QTextEdit of two Korean lines with a word selected in the first.
    static PhotographedText koreanTextEdit(ScreenShot &shot);
};

} // namespace bench
