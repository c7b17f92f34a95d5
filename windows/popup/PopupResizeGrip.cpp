/*
 * Turns a drag on the grip into resize calls on the popup window. A press records the global
 * pointer position and the popup's size, and each move passes both on with the current pointer, so
 * every new size is worked out from the press.
 */
#include "windows/popup/PopupResizeGrip.h"

#include "windows/popup/TranslationPopupWindow.h"

#include <QMouseEvent>

PopupResizeGrip::PopupResizeGrip(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("resizeGrip"));
    setCursor(Qt::SizeFDiagCursor);
    setAttribute(Qt::WA_NoSystemBackground);
}

void PopupResizeGrip::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (auto *popup = qobject_cast<TranslationPopupWindow *>(window())) {
        m_resizeStartPoint = event->globalPosition();
        m_resizeStartSize = popup->frame().size();
    }
}

void PopupResizeGrip::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (auto *popup = qobject_cast<TranslationPopupWindow *>(window()))
        popup->resizeGripDragged(m_resizeStartPoint, m_resizeStartSize, event->globalPosition());
}

void PopupResizeGrip::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}
