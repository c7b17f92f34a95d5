/*
 * Thin layer through which the settings rows get their colours and caption font. Nearly all calls
 * pass straight to SecondaryLook, so a change there also shows here; the accent and the orange are
 * decided in this code. Nothing is cached, so a caller must ask again after a palette change.
 */
#include "screens/settings/SettingsLook.h"

#include "screens/style/TextStyle.h"

#include <QWidget>

QColor SettingsLook::secondaryColor(const QPalette &palette)
{
    return SecondaryLook::foreground(Foreground::Secondary, palette);
}

QColor SettingsLook::tertiaryColor(const QPalette &palette)
{
    return SecondaryLook::foreground(Foreground::Tertiary, palette);
}

QColor SettingsLook::accentColor(const QPalette &palette)
{
    return palette.color(QPalette::Highlight);
}

QColor SettingsLook::green(const QPalette &palette)
{
    return SecondaryLook::success(palette);
}

QColor SettingsLook::red(const QPalette &palette)
{
    return SecondaryLook::failure(palette);
}

QColor SettingsLook::orange(const QPalette &palette)
{
    // A lighter orange goes on dark palettes and a deeper one on light palettes, to keep contrast
    // with the window.
    return SecondaryLook::isDark(palette) ? QColor(0xff, 0xa5, 0x3d) : QColor(0xc2, 0x5e, 0x00);
}

QFont SettingsLook::captionFont(const QFont &base)
{
    return SecondaryLook::font(TextStyle::Caption, base);
}

void SettingsLook::setTextColor(QWidget *widget, const QColor &color)
{
    SecondaryLook::setTextColor(widget, color);
}
