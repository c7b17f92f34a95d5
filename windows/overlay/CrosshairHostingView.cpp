/*
 * Fills itself with the given widget through a layout without margins, which also makes that
 * widget its child.
 */
#include "windows/overlay/CrosshairHostingView.h"

#include <QVBoxLayout>

CrosshairHostingView::CrosshairHostingView(QWidget *root, QWidget *parent) : QWidget(parent), m_root(root)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::CrossCursor);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(root);
    // A cursor set on the root itself takes precedence over one inherited from the host.
    root->setCursor(Qt::CrossCursor);
}
