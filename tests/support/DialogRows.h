#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <vector>

namespace testsupport {

// The rows of a dialog as a screen shows them, on a window's ground: each row a text in its own colour (a disabled
// item is a light grey), with a label in black before it and the frame of a field around it when the row is a
// form's field (its text then a placeholder).
struct DialogRows {
    struct Row {
        QString text;
        QColor ink = Qt::black;
        QString label;      // a form's label before the field; empty for none
        bool field = false; // the text stands in a field's frame, on the field's ground
    };
    std::vector<Row> rows;
    QString family = QStringLiteral("DejaVu Sans");
    int pixelSize = 13;
    QColor window = QColor(0xef, 0xef, 0xef);
    QColor fieldGround = Qt::white;
    QColor frame = QColor(0xbd, 0xbd, 0xbd);

    QImage render() const;
    // Where row `i`'s text stands in the rendered picture.
    QRect textRect(size_t i) const;
};

} // namespace testsupport
