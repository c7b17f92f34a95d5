#include "screens/style/ProminentColors.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kStep = 0.02;         // lightness moved per step
constexpr double kPressedShift = 0.08; // how much further the pressed fill moves

// `color` with its lightness moved by `amount` (0..1), darker or lighter.
QColor shifted(const QColor &color, double amount, bool darker)
{
    const QColor hsl = color.toHsl();
    double lightness = hsl.lightnessF() + (darker ? -amount : amount);
    lightness = std::clamp(lightness, 0.0, 1.0);
    // In the 8 bits per channel it is drawn with.
    return QColor::fromRgb(QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(lightness)).rgb());
}

double channel(double value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

} // namespace

double ProminentColors::relativeLuminance(const QColor &color)
{
    const QColor rgb = color.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

double ProminentColors::contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ProminentColors ProminentColors::forPalette(const QPalette &palette)
{
    ProminentColors colors;
    colors.text = QColor::fromRgb(palette.color(QPalette::Active, QPalette::HighlightedText).rgb());
    QColor background = QColor::fromRgb(palette.color(QPalette::Active, QPalette::Highlight).rgb());
    // Away from the text: darker under light text, lighter under dark text.
    const bool darker = relativeLuminance(colors.text) > relativeLuminance(background);
    for (int i = 0; i < 50 && contrastRatio(background, colors.text) < kTargetContrast; ++i)
        background = shifted(background, kStep, darker);
    if (contrastRatio(background, colors.text) < kMinimumContrast) {
        // A mid-grey text no fill can carry: black or white, whichever reads better.
        colors.text = contrastRatio(background, Qt::black) >= contrastRatio(background, Qt::white) ? QColor(Qt::black)
                                                                                                     : QColor(Qt::white);
    }
    colors.background = background;
    colors.pressed = shifted(background, kPressedShift,
                             relativeLuminance(colors.text) > relativeLuminance(background));
    return colors;
}

QString ProminentColors::styleSheet(const QString &padding) const
{
    return QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: 5px;"
                          " padding: %4; }"
                          "QPushButton:pressed { background-color: %3; }")
        .arg(background.name(), text.name(), pressed.name(), padding);
}
