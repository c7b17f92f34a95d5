#pragma once

#include <QMargins>
#include <QRectF>

class QPainter;

// The shadow of the floating cards (the result popup, the permission panels): black at 33%, blurred over 12
// pixels, 4 pixels down. It lies outside the card, so the window needs room around the card for it, and it is
// drawn only where a compositor shows translucency; without one a window shows no shadow.
namespace CardShadow {

inline constexpr int kBlur = 12;
inline constexpr int kOffsetY = 4;
inline constexpr double kOpacity = 0.33;

// The room around a card its shadow takes: 12 at the sides, 8 above, 16 below.
QMargins margins();

// Paints the shadow of a rounded card around `card`, never inside it.
void paint(QPainter &painter, const QRectF &card, double cornerRadius);

} // namespace CardShadow
