#pragma once

#include <QColor>

class QWidget;

// What a widget really draws: its most common colour (the fill) and the colour of its drawn pixels that stands
// out most from it (the text's core), with their WCAG contrast ratio.
struct DrawnContrast {
    QColor fill;
    QColor text;
    double ratio = 1.0;

    static DrawnContrast of(QWidget *widget);
};
