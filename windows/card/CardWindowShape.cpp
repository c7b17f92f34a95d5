/*
 * Limits a window to its card by a mask or by an input shape, depending on whether translucency
 * can be shown.
 */
#include "windows/card/CardWindowShape.h"

#include "platform/x11/InputShape.h"
#include "windows/card/PopupCard.h"

#include <QPainterPath>
#include <QRegion>
#include <QWidget>

namespace CardWindowShape {

void apply(QWidget *window, const QRect &card, bool translucent)
{
    if (card.isEmpty())
        return;
    if (!translucent) {
        QPainterPath shape;
        shape.addRoundedRect(QRectF(card), PopupCard::kCornerRadius, PopupCard::kCornerRadius);
        window->setMask(QRegion(shape.toFillPolygon().toPolygon()));
    } else if (window->testAttribute(Qt::WA_WState_Created)) {
        // The input shape belongs to the native window; before that exists nothing is set, and a
        // later call is needed.
        InputShape::set(window, QRegion(card));
    }
}

} // namespace CardWindowShape
