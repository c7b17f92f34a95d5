#include "screens/settings/ShownTabWidget.h"

#include <QEvent>

ShownTabWidget::ShownTabWidget(QWidget *parent) : QTabWidget(parent)
{
    connect(this, &QTabWidget::currentChanged, this, [this] { updateGeometry(); });
}

QSize ShownTabWidget::forShownTab(QSize all, QSize (QWidget::*hint)() const) const
{
    QWidget *shown = currentWidget();
    if (!shown)
        return all;
    // The plain hint is the tallest page plus the tab bar and frame: keep that overhead, take the shown page.
    int tallest = 0;
    for (int i = 0; i < count(); ++i)
        tallest = qMax(tallest, (widget(i)->*hint)().height());
    all.setHeight(all.height() - tallest + (shown->*hint)().height());
    return all;
}

QSize ShownTabWidget::sizeHint() const
{
    return forShownTab(QTabWidget::sizeHint(), &QWidget::sizeHint);
}

QSize ShownTabWidget::minimumSizeHint() const
{
    return forShownTab(QTabWidget::minimumSizeHint(), &QWidget::minimumSizeHint);
}

void ShownTabWidget::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    widget(index)->installEventFilter(this);
}

bool ShownTabWidget::eventFilter(QObject *watched, QEvent *event)
{
    // A row that comes or goes in a page changes the page's hint.
    if (event->type() == QEvent::LayoutRequest && watched == currentWidget())
        updateGeometry();
    return QTabWidget::eventFilter(watched, event);
}
