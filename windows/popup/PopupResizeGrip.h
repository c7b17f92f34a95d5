#pragma once

#include <QPointF>
#include <QSizeF>
#include <QWidget>

// The 16 x 16 area in the result popup's bottom-right corner that resizes it. It draws nothing (the card's
// corner glyph marks it), and a press on it never starts a move of the popup.
class PopupResizeGrip : public QWidget {
    Q_OBJECT

public:
    explicit PopupResizeGrip(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointF m_resizeStartPoint; // global
    QSizeF m_resizeStartSize;
};
