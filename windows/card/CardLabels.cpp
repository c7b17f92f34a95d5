/*
 * Builds labels owned by the given parent and recolours widgets through their palette.
 */
#include "windows/card/CardLabels.h"

#include "platform/icons/SymbolIcon.h"

#include <QLabel>
#include <QPalette>

namespace CardLabels {

QLabel *plain(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

QLabel *symbol(const QString &symbolName, int size, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setPixmap(symbolIcon(symbolName, color).pixmap(size, size));
    return label;
}

void useColor(QWidget *widget, const QColor &color)
{
    // A changed copy of the widget's palette keeps its other roles; both roles are set because
    // labels draw with WindowText and text fields with Text.
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    widget->setPalette(palette);
}

} // namespace CardLabels
