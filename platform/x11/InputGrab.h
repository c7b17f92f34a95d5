#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

// Keyboard and pointer grabs for one window (the selection overlay), so that Escape arrives although the window
// manager never focuses the window, and a drag keeps reporting after it leaves the window. A grab can only be
// taken once the X server has mapped the window, so start() keeps trying for a short while.
class InputGrab : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)

public:
    explicit InputGrab(QObject *parent = nullptr);
    ~InputGrab() override;

    // Grabs the keyboard and the pointer for `window`, retrying every few milliseconds for about a second.
    void start(QWindow *window);
    // Gives both grabs back (also when the window has gone).
    void release();

    // True while both grabs are held.
    bool isActive() const { return m_active; }

Q_SIGNALS:
    void activeChanged();

private:
    void tryGrab();
    void setActive(bool active);

    QPointer<QWindow> m_window;
    QTimer m_retry;
    int m_attemptsLeft = 0;
    bool m_keyboard = false;
    bool m_pointer = false;
    bool m_active = false;
};
