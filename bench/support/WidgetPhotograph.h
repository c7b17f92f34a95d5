#pragma once

#include "ScreenShot.h"

#include <QFont>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <QStringList>
#include <QWidget>

namespace bench {

// Shows `widget` as a window at the top-left of the screen, photographs it through the screen capturer once it is
// exposed and painted, and hides it again.
QImage photographWidget(ScreenShot &shot, QWidget &widget);

// Photographs `rect` (root coordinates) of `window`, which the caller has shown already (a popup menu, a tool
// tip), once it is exposed and painted, and hides it.
QImage photographShown(ScreenShot &shot, QWidget &window, const QRect &rect);

// A dark desktop theme: light text on dark grounds, grey disabled text, a blue selection and pale alternate rows.
QPalette darkPalette();

// A font of `family` at `pixelSize` pixels.
QFont pixelFont(const QString &family, int pixelSize);

// The texts of the push buttons under `parent`, left to right, as one line.
QString buttonRow(const QWidget &parent);

} // namespace bench
