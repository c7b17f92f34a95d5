/*
 * Holds one content widget in a layout without margins and swaps it on request.
 */
#include "shell/windows/HostWindow.h"

#include <QVBoxLayout>

HostWindow::HostWindow(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void HostWindow::setContent(QWidget *content)
{
    if (m_content) {
        QWidget *old = m_content;
        // The old view is deleted later, not at once, so it can itself be the one asking for the
        // swap.
        old->hide();
        old->setParent(nullptr);
        old->deleteLater();
    }
    m_content = content;
    if (content)
        layout()->addWidget(content);
}

bool HostWindow::isShowing() const
{
    return isVisible() && !isMinimized();
}

void HostWindow::bringForward()
{
    show();
    raise();
    activateWindow();
}
