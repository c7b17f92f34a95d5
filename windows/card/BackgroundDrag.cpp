/*
 * Moves a window by filtering its own mouse events: a left press is first offered to the
 * platform's system move, and only if that does not start does the filter follow the pointer
 * itself until a button is released.
 */
#include "windows/card/BackgroundDrag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

BackgroundDrag::BackgroundDrag(QWidget *window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

bool BackgroundDrag::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() != Qt::LeftButton)
            return false;
        press->accept();
        if (m_window->windowHandle() && m_window->windowHandle()->startSystemMove())
            return true;
        m_dragging = true;
        // The grab point relative to the window: a press at 130,90 on a window at 100,50 keeps
        // 30,40, so moving the pointer to 150,100 puts the window at 120,60.
        m_offset = press->globalPosition() - QPointF(m_window->pos());
        return true;
    }
    case QEvent::MouseMove:
        if (!m_dragging)
            return false;
        m_window->move((static_cast<QMouseEvent *>(event)->globalPosition() - m_offset).toPoint());
        return true;
    case QEvent::MouseButtonRelease:
        m_dragging = false;
        return false;
    default:
        return false;
    }
}
