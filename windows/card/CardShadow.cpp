/*
 * Paints a soft shadow by stacking faint filled rounded rectangles, from the widest inwards, with
 * the card's own shape clipped away.
 */
#include "windows/card/CardShadow.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace CardShadow {

QMargins margins()
{
    return QMargins(kBlur, kBlur - kOffsetY, kBlur, kBlur + kOffsetY);
}

void paint(QPainter &painter, const QRectF &card, double cornerRadius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    // Twice the blur on each side holds the widest ring even when shifted: that ring reaches 12 +
    // 4 = 16 pixels below the card, and this rectangle 24.
    outside.addRect(card.adjusted(-2 * kBlur, -2 * kBlur, 2 * kBlur, 2 * kBlur));
    QPainterPath shape;
    shape.addRoundedRect(card, cornerRadius, cornerRadius);
    painter.setClipPath(outside.subtracted(shape));
    painter.setPen(Qt::NoPen);
    // Rings of falling opacity approximate the blur; together they reach 33% at the card's edge.
    const QRectF shifted = card.translated(0, kOffsetY);
    double sum = 0;
    for (int i = 1; i <= kBlur; ++i)
        sum += std::exp(-double(i * i) / 40.0);
    // The rings overlap, so darkness builds up towards the card: a point 9.5 pixels outside the
    // shifted card lies only in rings 12, 11 and 10, one at its edge in all twelve.
    for (int i = kBlur; i >= 1; --i) {
        const double alpha = kOpacity * std::exp(-double(i * i) / 40.0) / sum * 1.6;
        QPainterPath ring;
        ring.addRoundedRect(shifted.adjusted(-i, -i, i, i), cornerRadius + i, cornerRadius + i);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, float(std::min(alpha, 1.0))));
        painter.drawPath(ring);
    }
    painter.restore();
}

} // namespace CardShadow
