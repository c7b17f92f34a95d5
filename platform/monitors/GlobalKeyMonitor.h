#pragma once

#include "platform/monitors/GlobalKeyEvent.h"

#include <QObject>
#include <QPointer>

class XInputRawEvents;

// Key presses anywhere on the desktop, from XInput2 raw key events, while active. The X server's raw events
// carry no modifier state and no window: the modifiers are tracked from the stream's own presses and releases,
// and each press tells whether the keyboard focus is in one of this program's windows, so the receiver can
// ignore the presses meant for them. Raw events never auto-repeat: a held key is one press. The keys this
// program types itself (the selected-text grabber's Ctrl+C) are left out.
//
// Inactive (the default), it holds no X connection and sees nothing.
class GlobalKeyMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY activeChanged)
public:
    explicit GlobalKeyMonitor(QObject *parent = nullptr);
    ~GlobalKeyMonitor() override;

    bool isActive() const { return m_active; }
    void setActive(bool active);
    // Whether the X server delivers the events (false without a display or XInput 2.1).
    bool isWorking() const;

Q_SIGNALS:
    void activeChanged();
    void keyPressed(const GlobalKeyEvent &event);

private:
    void onKeyPressed(quint32 keycode, quint32 serverTime);

    bool m_active = false;
    QPointer<XInputRawEvents> m_events;
};
