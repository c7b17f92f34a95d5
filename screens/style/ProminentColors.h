#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

// The colours of a button filled with the accent colour: the palette's accent behind its highlighted-text colour,
// the accent darkened (under light text) or lightened (under dark text) until the text reads at better than WCAG's 4.5:1, as
// many themes' accents are too light for white text (Fusion's blue: 3.7:1). The pressed fill moves further the same
// way. The button is drawn with exactly these colours (a style sheet), never lightened again by the style.
struct ProminentColors {
    static constexpr double kMinimumContrast = 4.5;
    // What the fill is moved to: above the minimum, so that thin strokes, drawn a little lighter at their edges,
    // still read at it.
    static constexpr double kTargetContrast = 5.0;

    QColor background;
    QColor pressed;
    QColor text;

    static ProminentColors forPalette(const QPalette &palette);
    // WCAG 2 contrast ratio of two opaque colours, 1 to 21.
    static double contrastRatio(const QColor &a, const QColor &b);
    static double relativeLuminance(const QColor &color);
    // A style sheet for a QPushButton in these colours, with rounded corners and `padding` ("3px 12px").
    QString styleSheet(const QString &padding) const;
};
