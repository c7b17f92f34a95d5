#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The symbols the program's windows name ("checkmark.circle.fill", "trash", "gearshape", ...), drawn from the small
// SVGs shipped in resources/icons/<name>.svg. Each is drawn in one colour: `color` when given, else the text colour
// of the palette at the time it is painted, so a symbol stays readable in light and dark themes. A symbol without a
// shipped file falls back to the icon theme's nearest icon; an unknown one gives a null icon.
QIcon symbolIcon(const QString &symbolName, const QColor &color = QColor());
