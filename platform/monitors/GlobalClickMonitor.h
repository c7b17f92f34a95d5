#pragma once

#include <QObject>
#include <QPointer>

class XInputRawEvents;

// Mouse-button presses in other programs' windows, from XInput2 raw button events, while active. A press over
// one of this program's own windows is not reported (the pointer's window at the time the event is read).
class GlobalClickMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
public:
    explicit GlobalClickMonitor(QObject *parent = nullptr);
    ~GlobalClickMonitor() override;

    bool isActive() const { return m_active; }
    void setActive(bool active);
    bool isWorking() const;

Q_SIGNALS:
    void activeChanged();
    // `button`: Qt::LeftButton, Qt::MiddleButton, Qt::RightButton, or Qt::NoButton for the others (wheel...).
    void pressedOutside(Qt::MouseButton button);

private:
    void onButtonPressed(int button);

    bool m_active = false;
    QPointer<XInputRawEvents> m_events;
};
