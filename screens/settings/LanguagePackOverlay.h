#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;
class SettingsState;

// Covers the whole settings window while a language pack installs: a large spinner, "Downloading..." with the
// time since the install began (redrawn once a second, only while shown) and a hint that the install goes on.
class LanguagePackOverlay : public QWidget {
    Q_OBJECT
public:
    LanguagePackOverlay(SettingsState &state, QWidget *parent);

    // "Downloading..." and, once the start is known, the elapsed time.
    QString elapsedRowText() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void refreshElapsed();

    SettingsState &m_state;
    QLabel *m_status = nullptr;
    QLabel *m_elapsed = nullptr;
    QTimer m_tick;
};
