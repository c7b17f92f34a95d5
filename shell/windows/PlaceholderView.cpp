/*
 * Shows the given name in a centred label, as plain text, so that markup characters in it appear
 * literally.
 */
#include "shell/windows/PlaceholderView.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderView::PlaceholderView(const QString &name, QWidget *parent) : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setText(name);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
}
