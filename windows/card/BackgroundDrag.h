#pragma once

#include <QObject>
#include <QPointF>

class QWidget;

// Moves a frameless window when its background (the window itself, not a child that takes the press) is dragged
// with the left button: by the window manager where it can, else by following the pointer. Owned by the window.
class BackgroundDrag : public QObject {
    Q_OBJECT
public:
    explicit BackgroundDrag(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
    bool m_dragging = false;
    QPointF m_offset;
};
