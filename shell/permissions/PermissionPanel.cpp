/*
 * Hosts a permission card in a frameless window and routes each way of dismissing it to the
 * owner's close action. Whether a compositor runs is read once, at construction, and decides the
 * shadow margins, the painting and the window's shape together.
 */
#include "shell/permissions/PermissionPanel.h"

#include "platform/x11/Compositor.h"
#include "shell/permissions/PermissionRequestView.h"
#include "windows/card/CardShadow.h"
#include "windows/card/CardWindowShape.h"
#include "windows/card/PopupCard.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPainter>

PermissionPanel::PermissionPanel(PermissionRequestView *view, std::function<void()> onClose)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_view(view),
      m_onClose(std::move(onClose))
{
    // Without a compositor a translucent window shows black: then the window is cut to the card's shape.
    m_translucent = Compositor::isRunning();
    m_shadowMargins = m_translucent ? CardShadow::margins() : QMargins();
    setAttribute(Qt::WA_TranslucentBackground, m_translucent);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Quillora"));

    // Reparenting hands the view to the panel, which deletes it with itself.
    view->setParent(this);
    view->fitToHeight(kCardHeight);
    view->setGeometry(QRect(QPoint(m_shadowMargins.left(), m_shadowMargins.top()), QSize(kCardWidth, kCardHeight)));
    // The window is the card plus the shadow's room: margins of 10 on each side would give 380 x
    // 200.
    setFixedSize(QSize(kCardWidth, kCardHeight).grownBy(m_shadowMargins));
    updateShape();
}

void PermissionPanel::updateShape()
{
    CardWindowShape::apply(this, m_view->geometry(), m_translucent);
}

void PermissionPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Applied again now that the native window exists.
    updateShape();
}

void PermissionPanel::paintEvent(QPaintEvent *)
{
    if (!m_translucent)
        return;
    QPainter painter(this);
    CardShadow::paint(painter, QRectF(m_view->geometry()), PopupCard::kCornerRadius);
}

void PermissionPanel::centerCardOn(QPointF center)
{
    const QRect card = m_view->geometry();
    // Subtracts the card's offset inside the window: for a centre at x = 960 and a card at x = 20,
    // the card starts at 780 and the window at 760.
    move(qRound(center.x() - card.width() / 2.0) - card.x(), qRound(center.y() - card.height() / 2.0) - card.y());
}

QRect PermissionPanel::cardGeometry() const
{
    return QRect(mapToGlobal(m_view->pos()), m_view->size());
}

void PermissionPanel::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Escape closes; with a modifier held it goes to the default handling.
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
        // Set before the action runs, so that a close arriving from within it does not call the
        // action a second time.
        m_closing = true;
        m_onClose();
    }
    event->accept();
}
