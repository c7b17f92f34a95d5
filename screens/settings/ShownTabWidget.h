#pragma once

#include <QTabWidget>

// A tab widget whose height is that of the shown tab (a plain one takes the tallest tab's), so that a window
// built around it grows and shrinks with the tab and with the rows that come and go in it.
class ShownTabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit ShownTabWidget(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void tabInserted(int index) override;

private:
    QSize forShownTab(QSize all, QSize (QWidget::*hint)() const) const;
};
