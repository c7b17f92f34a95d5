#pragma once

#include <QWidget>

// The content of a window whose own view is not part of the program yet: its name, centred.
class PlaceholderView : public QWidget {
    Q_OBJECT

public:
    explicit PlaceholderView(const QString &name, QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(480, 360); }
};
