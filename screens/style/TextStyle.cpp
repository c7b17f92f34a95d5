/*
 * Derives fonts and text colours from a font and palette that the caller passes in or that a
 * widget already has. Sizes are factors of the body font, and softer tones are mixes of the text
 * colour towards the window colour. apply() joins the two paths and writes the results back to the
 * widget, so a second call starts from the already scaled font.
 */
#include "screens/style/TextStyle.h"

#include <QFrame>
#include <QWidget>

#include <algorithm>

namespace {

// Mixes each channel linearly and drops alpha: amount 0 gives `from`, 1 gives `to`. Black text on
// a white window at 0.38 becomes a grey of 0.38 per channel.
QColor blend(const QColor &from, const QColor &to, double amount)
{
    const auto mix = [amount](double a, double b) { return a + (b - a) * amount; };
    return QColor::fromRgbF(float(mix(from.redF(), to.redF())), float(mix(from.greenF(), to.greenF())),
                            float(mix(from.blueF(), to.blueF())));
}

double scaleOf(TextStyle style)
{
    switch (style) {
    case TextStyle::LargeTitle:
        return SecondaryLook::kLargeTitleScale;
    case TextStyle::Title2:
        return SecondaryLook::kTitle2Scale;
    case TextStyle::Headline:
    case TextStyle::Body:
        return 1.0;
    case TextStyle::Caption:
        return SecondaryLook::kCaptionScale;
    case TextStyle::Caption2:
        return SecondaryLook::kCaption2Scale;
    }
    return 1.0;
}

} // namespace

namespace SecondaryLook {

QFont font(TextStyle style, const QFont &body)
{
    QFont result = body;
    const double scale = scaleOf(style);
    // A QFont has either a point or a pixel size, and the unset one reads -1, so the unit in use
    // is the one scaled. Adding 0.5 rounds pixels: 15 px at 0.85 is 12.75, which becomes 13.
    if (body.pointSizeF() > 0)
        result.setPointSizeF(std::max(1.0, body.pointSizeF() * scale));
    else if (body.pixelSize() > 0)
        result.setPixelSize(std::max(1, int(body.pixelSize() * scale + 0.5)));
    if (style == TextStyle::Title2 || style == TextStyle::Headline)
        result.setWeight(QFont::Bold);
    return result;
}

QColor foreground(Foreground tone, const QPalette &palette)
{
    const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    switch (tone) {
    case Foreground::Primary:
        return text;
    case Foreground::Secondary:
        return blend(text, window, kSecondaryBlend);
    case Foreground::Tertiary:
        return blend(text, window, kTertiaryBlend);
    }
    return text;
}

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightnessF() < palette.color(QPalette::WindowText).lightnessF();
}

QColor success(const QPalette &palette)
{
    return isDark(palette) ? QColor(0x5f, 0xd0, 0x68) : QColor(0x2e, 0x7d, 0x32);
}

QColor failure(const QPalette &palette)
{
    return isDark(palette) ? QColor(0xff, 0x7a, 0x70) : QColor(0xc6, 0x28, 0x28);
}

QColor divider(const QPalette &palette)
{
    return blend(palette.color(QPalette::WindowText), palette.color(QPalette::Window), kDividerBlend);
}

void apply(QWidget *widget, TextStyle style, Foreground tone)
{
    widget->setFont(font(style, widget->font()));
    // Primary leaves the palette alone, so the widget goes on inheriting its text colour from the
    // theme.
    if (tone != Foreground::Primary)
        setTextColor(widget, foreground(tone, widget->palette()));
}

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    // The Disabled group is left out, so a disabled widget keeps the theme's greyed text.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, color);
        palette.setColor(group, QPalette::Text, color);
        palette.setColor(group, QPalette::ButtonText, color);
    }
    widget->setPalette(palette);
}

void giveTextRoom(QWidget *button)
{
    // The hint is read once, so set the text and font before this call.
    button->setMinimumWidth(button->sizeHint().width() + kButtonTextRoom);
}

QWidget *makeDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::NoFrame);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    // divider() reads the Window role before it is overwritten here; the frame then fills itself
    // with that role.
    palette.setColor(QPalette::Window, divider(palette));
    line->setPalette(palette);
    return line;
}

} // namespace SecondaryLook
