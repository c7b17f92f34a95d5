#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>

// The content of the selection overlay: the dim over the screen and the rectangle the user drags out of it.
// Coordinates are the view's own, which are the covered screen's (origin at its top-left, y down).
class SelectionOverlayView : public QWidget {
    Q_OBJECT

public:
    SelectionOverlayView(std::function<void(QRectF)> onComplete, std::function<void()> onCancel,
                         QWidget *parent = nullptr);

    // The dragged rectangle, standardised; empty while no drag is in progress.
    QRectF selectionRect() const;
    bool isDragging() const { return m_isDragging; }
    QPointF startPoint() const { return m_startPoint; }
    QPointF currentPoint() const { return m_currentPoint; }

    // A picture of the screen to draw under the dim, for displays that cannot show a translucent window.
    void setFrozenBackground(const QImage &image);

    static constexpr qreal kDimOpacity = 0.35;
    static constexpr qreal kDragThreshold = 2.0;  // the pointer must move this far before a drag begins
    static constexpr qreal kMinimumSide = 10.0;   // a selection completes only when both sides exceed this
    static constexpr qreal kHoleThreshold = 2.0;  // the hole is drawn only when both sides exceed this

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void(QRectF)> m_onComplete;
    std::function<void()> m_onCancel;
    QPointF m_startPoint;
    QPointF m_currentPoint;
    QPointF m_pressPoint;
    bool m_pressed = false;
    bool m_isDragging = false;
    QImage m_frozenBackground;
};
