/*
 * Shows a permission card in a frameless window that exceeds the card by a transparent margin,
 * leaving room for the shadow. The constructor fixes both sizes, and centring relies on them.
 * Escape and a close from outside both lead to the m_onClose callback.
 */
#include "shell/PermissionPanel.h"

#include "shell/PermissionRequestView.h"

#include <QCloseEvent>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QVBoxLayout>

PermissionPanel::PermissionPanel(PermissionRequestView *view, std::function<void()> onClose)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_view(view),
      m_onClose(std::move(onClose))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(QStringLiteral("Quillora"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin);
    layout->addWidget(view);

    auto *shadow = new QGraphicsDropShadowEffect(view);
    shadow->setColor(QColor(0, 0, 0, qRound(0.33 * 255)));
    shadow->setBlurRadius(2 * PermissionRequestView::kCornerRadius);
    shadow->setOffset(0, 4);
    view->setGraphicsEffect(shadow);

    // The card is 360 x 180, or taller when its texts need more room.
    const int cardHeight = std::max(kCardHeight, view->heightForWidth(kCardWidth));
    // The largest of three heights wins: with a minimum of 180, a height for width of 210 and a
    // size hint of 200, the card becomes 210 high.
    view->setFixedSize(kCardWidth, std::max(cardHeight, view->sizeHint().height()));
    setFixedSize(view->width() + 2 * kShadowMargin, view->height() + 2 * kShadowMargin);
}

void PermissionPanel::centerCardOn(QPointF center)
{
    // The margin is the same on all four sides, so centring the window centres the card as well.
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
        // Set before the callback runs, so a close() made from inside it does not call it a second
        // time.
        m_closing = true;
        m_onClose();
    }
    event->accept();
}
