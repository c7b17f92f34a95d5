#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QWidget;

// The colours and text sizes the settings window's rows share: the secondary windows' tones and styles, and the
// settings' own accent and orange, all from the palette so that they read in light and dark themes.
namespace SettingsLook {

// Text of lesser weight: the window text blended towards the window colour.
QColor secondaryColor(const QPalette &palette);
QColor tertiaryColor(const QPalette &palette);
QColor accentColor(const QPalette &palette);
// The "installed" green, the destructive red and the "needs something" orange, readable on light and dark windows.
QColor green(const QPalette &palette);
QColor red(const QPalette &palette);
QColor orange(const QPalette &palette);

// The caption text style: the widget's font, a step smaller.
QFont captionFont(const QFont &base);

// Gives the widget's text (labels, buttons) the colour.
void setTextColor(QWidget *widget, const QColor &color);

} // namespace SettingsLook
