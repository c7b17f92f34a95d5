#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

namespace testsupport {

// Text as a screen shows it: a colour on a ground, a font at a pixel size, with what stands beside it on a real
// screen (a terminal's cursor block under the last line, an icon at the left of a message).
struct ScreenText {
    QStringList lines;
    QString family = QStringLiteral("DejaVu Sans");
    int pixelSize = 14;
    QColor ink = Qt::black;
    QColor ground = Qt::white;
    // A terminal: lines set without leading (one cell high each), and the cursor block in the first cell of the
    // row under the last line.
    bool terminal = false;
    bool hollowCursor = false; // the cursor of a terminal without the focus: an outline
    int iconSize = 0; // a filled triangle with a mark in it, this high, at the left of the text

    QImage render() const;
};

} // namespace testsupport
