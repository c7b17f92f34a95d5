#pragma once

#include <QWidget>

// Hosts the overlay's content and shows the crosshair cursor over all of it.
class CrosshairHostingView : public QWidget {
    Q_OBJECT

public:
    explicit CrosshairHostingView(QWidget *root, QWidget *parent = nullptr);

    QWidget *rootView() const { return m_root; }

private:
    QWidget *m_root;
};
