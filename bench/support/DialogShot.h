#pragma once

#include "PhotographedText.h"
#include "ScreenShot.h"

#include <QImage>
#include <QStringList>

namespace bench {

// Real Qt dialogs of this process at the top-left of the screen, photographed through the screen capturer with
// the text lines they show.
class DialogShot {
public:
    using Shot = PhotographedText;

    // A QMessageBox with the style's information icon, `text` (short lines, so that none wraps) and the OK and
    // Cancel buttons; `dark` gives it a dark palette.
    static Shot messageBox(ScreenShot &shot, const QStringList &text, bool dark);
    // The same in Korean, with the buttons in Korean too.
    static Shot koreanMessageBox(ScreenShot &shot, const QStringList &text);
    // A question before closing: a bold question, a grey explanation and three buttons; `korean` asks it in Korean.
    static Shot saveQuestion(ScreenShot &shot, bool korean);
    // A small form: labelled line edits that show only their grey placeholders, and a search field.
    static Shot placeholderForm(ScreenShot &shot, int pixelSize);
    // A group of check boxes and radio buttons under a title, the last check box disabled (grey).
    static Shot optionsGroup(ScreenShot &shot, bool dark);
    // A settings page: rows of a title over a grey description, each with a switch-like check box at the right.
    static Shot settingsRows(ScreenShot &shot, bool dark);
    // A list of files, each name beside the style's file or folder icon.
    static Shot fileList(ScreenShot &shot, int iconSize);
};

} // namespace bench
