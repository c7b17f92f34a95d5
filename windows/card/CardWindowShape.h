#pragma once

#include <QRect>

class QWidget;

// Lets only a window's card show and take input. Without a compositor the window is cut to the card's rounded
// shape (no strips or corners of black); with one the window stays translucent around the card, where its shadow
// is painted, and presses there reach the window beneath (the X input shape is the card). `card` is in the
// window's coordinates; an empty card changes nothing.
namespace CardWindowShape {

void apply(QWidget *window, const QRect &card, bool translucent);

} // namespace CardWindowShape
