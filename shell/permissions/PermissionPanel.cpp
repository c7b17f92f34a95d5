#include "shell/permissions/PermissionPanel.h"

#include "platform/x11/Compositor.h"
#include "shell/permissions/PermissionRequestView.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

PermissionPanel::PermissionPanel(PermissionRequestView *view, std::function<void()> onClose)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_view(view),
      m_onClose(std::move(onClose))
{
    // Without a compositor a translucent window shows black: then the window is cut to the card's shape.
    m_translucent = Compositor::isRunning();
    setAttribute(Qt::WA_TranslucentBackground, m_translucent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Quillora"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);

    const int height = std::max({kCardHeight, view->heightForWidth(kCardWidth), view->sizeHint().height()});
    setFixedSize(kCardWidth, height);
}

void PermissionPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_translucent)
        return;
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), PopupCard::kCornerRadius, PopupCard::kCornerRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

void PermissionPanel::centerCardOn(QPointF center)
{
    move(qRound(center.x() - width() / 2.0), qRound(center.y() - height() / 2.0));
}

QRect PermissionPanel::cardGeometry() const
{
    return QRect(mapToGlobal(m_view->pos()), m_view->size());
}

void PermissionPanel::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (m_onClose)
            m_onClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PermissionPanel::closeEvent(QCloseEvent *event)
{
    // Closed from outside (the window manager): the same as the close button.
    if (!m_closing && m_onClose) {
        m_closing = true;
        m_onClose();
    }
    event->accept();
}
