/*
 * Turns a left-button drag into a rectangle and reports its end through one of two callbacks. A
 * press only records its position; the drag begins once a move reaches the threshold, and from
 * then on the start and current points define the rectangle that both painting and release get
 * from selectionRect(). Release ends the drag and picks the callback by the rectangle's size. A
 * plain click calls neither and leaves the view waiting for the next press.
 */
#include "windows/overlay/SelectionOverlayView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

SelectionOverlayView::SelectionOverlayView(std::function<void(QRectF)> onComplete, std::function<void()> onCancel,
                                           QWidget *parent)
    : QWidget(parent), m_onComplete(std::move(onComplete)), m_onCancel(std::move(onCancel))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(false);
}

QRectF SelectionOverlayView::selectionRect() const
{
    if (!m_isDragging)
        return QRectF();
    // Works for a drag in any direction: from 300,200 to 100,50 gives the origin 100,50 and the
    // size 200 by 150.
    return QRectF(std::min(m_startPoint.x(), m_currentPoint.x()), std::min(m_startPoint.y(), m_currentPoint.y()),
                  std::abs(m_startPoint.x() - m_currentPoint.x()), std::abs(m_startPoint.y() - m_currentPoint.y()));
}

void SelectionOverlayView::setFrozenBackground(const QImage &image)
{
    m_frozenBackground = image;
    update();
}

void SelectionOverlayView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF all = rect();
    if (!m_frozenBackground.isNull())
        painter.drawImage(all, m_frozenBackground);

    const QRectF selection = selectionRect();
    const bool hole = m_isDragging && selection.width() > kHoleThreshold && selection.height() > kHoleThreshold;

    // The dim covers everything but the hole, so the screen (or its picture) shows through the hole untouched.
    QPainterPath dim;
    dim.addRect(all);
    if (hole) {
        QPainterPath cut;
        cut.addRect(selection);
        dim = dim.subtracted(cut);
    }
    painter.fillPath(dim, QColor::fromRgbF(0, 0, 0, float(kDimOpacity)));

    if (hole) {
        // A 1-pixel white line whose outer edge is the selection's edge.
        painter.setPen(QPen(Qt::white, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the path, so each side moves in by half the line's width: a
        // selection starting at x = 10 gets its left line between 10 and 11.
        painter.drawRect(selection.adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void SelectionOverlayView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = true;
    m_pressPoint = event->position();
}

void SelectionOverlayView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    const QPointF position = event->position();
    if (!m_isDragging) {
        const QPointF moved = position - m_pressPoint;
        // The distance is measured from the press, not from the last move, so slow movement adds
        // up: 1,1 away is about 1.4 and still a click, 2,0 away starts the drag.
        if (std::hypot(moved.x(), moved.y()) < kDragThreshold)
            return;
        m_startPoint = m_pressPoint; // the drag starts where the button went down
        m_isDragging = true;
    }
    m_currentPoint = position;
    update();
}

void SelectionOverlayView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    if (!m_isDragging)
        return; // a click, or a press that moved less than the threshold: no drag
    // Must be read before the drag flag is cleared, since selectionRect() is empty without a drag.
    const QRectF rect = selectionRect();
    m_isDragging = false;
    update();
    // Both sides must be longer than the minimum: 11 by 11 completes, while 10 by 50 cancels.
    if (rect.width() > kMinimumSide && rect.height() > kMinimumSide) {
        if (m_onComplete)
            m_onComplete(rect);
    } else if (m_onCancel) {
        m_onCancel();
    }
}
