#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

namespace bench {

// One piece of text as a user meets it on the screen, with what it says.
struct ScreenTextCase {
    QString kind;      // its class: "grey on light", "terminal", ...
    QString name;
    QStringList lines; // the text lines the screen shows, top to bottom
    QString language;  // the model the `tesseract` command is told: "eng", "kor"
    QImage image;      // the screen's pixels of it; null when the picture could not be taken
};

} // namespace bench
