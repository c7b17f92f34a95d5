/*
 * A fixed-size widget that keeps its own timer and angle, so its user only has to show or hide it.
 */
#pragma once

#include <QTimer>
#include <QWidget>

// A small indeterminate progress indicator: a turning arc.
class ProgressSpinner : public QWidget {
    Q_OBJECT

public:
    explicit ProgressSpinner(QWidget *parent = nullptr);
    QSize sizeHint() const override { return QSize(16, 16); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_timer;
    // Degrees clockwise from three o'clock, 0 to 330; kept while hidden.
    int m_angle = 0;
};
