/*
 * Works out where the panel's card goes on a screen and which window it needs around it, without
 * touching any widget.
 */
#include "windows/quicktranslate/QuickTranslateGeometry.h"

namespace QuickTranslateGeometry {

QPointF panelOrigin(const std::optional<QRectF> &visibleFrame, const std::optional<QRectF> &trayIconFrame,
                    const QSizeF &size)
{
    if (!visibleFrame)
        return QPointF(0, 0);
    const QRectF &vf = *visibleFrame;
    const double w = size.width();
    const double h = size.height();

    double x = 0;
    if (trayIconFrame) {
        x = trayIconFrame->center().x() - w / 2;
        if (x <= vf.left() + kMargin)
            x = vf.left() + kMargin;
        // In a frame from 0 to 1920 with a width of 400 this is 1512: an icon centred at 1900 asks
        // for 1700 and gets 1512.
        const double rightmost = vf.x() + vf.width() - w - kMargin;
        if (x > rightmost)
            x = rightmost;
    } else {
        x = vf.center().x() - w / 2;
    }

    double y = vf.top() + kMargin;
    if (vf.height() <= h + kMargin)
        y = vf.y() + vf.height() - h;
    return QPointF(x, y);
}

QRect windowFrame(const QPointF &cardOrigin, const QSizeF &cardSize, const QMargins &shadow)
{
    // Rounded before the margins are added, so the card lands on the same pixels with and without
    // a shadow.
    const QRect card(QPoint(qRound(cardOrigin.x()), qRound(cardOrigin.y())),
                     QSize(qRound(cardSize.width()), qRound(cardSize.height())));
    return card.marginsAdded(shadow);
}

} // namespace QuickTranslateGeometry
