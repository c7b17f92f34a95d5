#include "GreyShortcutStyle.h"

#include <QApplication>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace bench {

GreyShortcutStyle::GreyShortcutStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

void GreyShortcutStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                    const QWidget *widget) const
{
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    const qsizetype tab = item ? item->text.indexOf(QLatin1Char('\t')) : -1;
    const bool plain = item && !(item->state & State_Selected) && item->menuItemType == QStyleOptionMenuItem::Normal;
    if (element != CE_MenuItem || tab < 0 || !plain) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The item without its shortcut, then the shortcut alone over it in grey (an item that is not selected paints no
    // ground of its own).
    QStyleOptionMenuItem label = *item;
    label.text = item->text.left(tab);
    QProxyStyle::drawControl(element, &label, painter, widget);
    QStyleOptionMenuItem shortcut = *item;
    shortcut.text = item->text.mid(tab);
    shortcut.icon = QIcon();
    shortcut.checkType = QStyleOptionMenuItem::NotCheckable;
    shortcut.checked = false;
    // A disabled item's shortcut takes the disabled text's grey, as its label does.
    const bool enabled = item->state & State_Enabled;
    shortcut.state |= State_Enabled;
    const QColor text = item->palette.color(QPalette::Active, QPalette::Text);
    const QColor ground = item->palette.color(QPalette::Window);
    const QColor grey = enabled ? QColor((text.red() + ground.red()) / 2, (text.green() + ground.green()) / 2,
                                         (text.blue() + ground.blue()) / 2)
                                : item->palette.color(QPalette::Disabled, QPalette::Text);
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        shortcut.palette.setColor(role, grey);
    QProxyStyle::drawControl(element, &shortcut, painter, widget);
}

} // namespace bench
