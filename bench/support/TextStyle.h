#pragma once

#include <QColor>
#include <QString>

namespace bench {

// How a piece of interface text looks on the screen: its font, its colour and what it stands on.
struct TextStyle {
    QString family;
    int pixelSize = 14;
    QColor ink = Qt::black;
    QColor background = Qt::white;
    bool bold = false;
    bool underline = false; // as links are shown
};

} // namespace bench
