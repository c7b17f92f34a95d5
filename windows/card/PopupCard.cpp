/*
 * Fills the whole widget with a rounded background and draws the optional corner glyph over it.
 * Only the glyph flag is stored; opacity is worked out again whenever it is asked for.
 */
#include "windows/card/PopupCard.h"

#include "platform/accessibility/AccessibilityPrefs.h"

#include <QPainter>
#include <QPainterPath>


PopupCard::PopupCard(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground, false);
}

void PopupCard::setCornerGlyphVisible(bool visible)
{
    if (visible == m_cornerGlyph)
        return;
    m_cornerGlyph = visible;
    update();
}

bool PopupCard::isOpaque() const
{
    // Translucency belongs to the top-level window, so the attribute is read there and not on this
    // child.
    return AccessibilityPrefs::reduceTransparency() || !window()->testAttribute(Qt::WA_TranslucentBackground);
}

void PopupCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect());
    const bool opaque = isOpaque();

    QPainterPath shape;
    shape.addRoundedRect(card, kCornerRadius, kCornerRadius);
    QColor background = palette().color(QPalette::Window);
    if (!opaque) {
        // Source mode replaces the pixels already in the surface; blending the 92% colour over
        // them would let what lies beneath add to the card's density.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        background.setAlphaF(0.92f);
    }
    painter.fillPath(shape, background);
    // Back to blending, or the glyph's 30% ink would replace the background and leave its lines
    // more transparent than the card.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);

    if (m_cornerGlyph) {
        // Two arrow heads on a diagonal, 7 pixels, 3 pixels in from the corner, in a tertiary text colour.
        QColor ink = palette().color(QPalette::WindowText);
        ink.setAlphaF(0.3f);
        const QPointF end = card.bottomRight() - QPointF(3, 3);
        // On a card of 300 by 200 the diagonal runs from 290,190 to 297,197.
        const QPointF start = end - QPointF(7, 7);
        QPen pen(ink, 1.0);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(start, end);
        painter.drawLine(start, start + QPointF(3, 0));
        painter.drawLine(start, start + QPointF(0, 3));
        painter.drawLine(end, end - QPointF(3, 0));
        painter.drawLine(end, end - QPointF(0, 3));
    }
}
