#include "screens/settings/SettingsLook.h"

#include <QWidget>

namespace {

QColor blend(const QColor &a, const QColor &b, double t)
{
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t), float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

} // namespace

QColor SettingsLook::secondaryColor(const QPalette &palette)
{
    return blend(palette.color(QPalette::WindowText), palette.color(QPalette::Window), 0.38);
}

QColor SettingsLook::tertiaryColor(const QPalette &palette)
{
    return blend(palette.color(QPalette::WindowText), palette.color(QPalette::Window), 0.5);
}

QColor SettingsLook::accentColor(const QPalette &palette)
{
    return palette.color(QPalette::Highlight);
}

QColor SettingsLook::green(const QPalette &palette)
{
    return isDark(palette) ? QColor(0x4c, 0xd9, 0x64) : QColor(0x1f, 0x8b, 0x3a);
}

QColor SettingsLook::orange(const QPalette &palette)
{
    return isDark(palette) ? QColor(0xff, 0xa5, 0x3d) : QColor(0xc2, 0x5e, 0x00);
}

QFont SettingsLook::captionFont(const QFont &base)
{
    QFont font = base;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    else
        font.setPixelSize(qMax(9, int(font.pixelSize() * 0.85)));
    return font;
}

void SettingsLook::setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, color);
    widget->setPalette(palette);
}
