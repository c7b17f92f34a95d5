/*
 * While active, the monitor owns an XInputRawEvents object whose button presses arrive in
 * onButtonPressed(), which drops those over the program's own windows and reports the rest.
 * Switching off discards that object, and switching on again makes a new one.
 */
#include "platform/monitors/GlobalClickMonitor.h"

#include "platform/x11/X11Windows.h"
#include "platform/x11/XInputRawEvents.h"

GlobalClickMonitor::GlobalClickMonitor(QObject *parent) : QObject(parent) {}

GlobalClickMonitor::~GlobalClickMonitor() = default;

void GlobalClickMonitor::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (active) {
        m_events = new XInputRawEvents(XInputRawEvents::Buttons, this);
        connect(m_events, &XInputRawEvents::buttonPressed, this, &GlobalClickMonitor::onButtonPressed);
    } else if (m_events) {
        // deleteLater() keeps the object alive until the event loop runs, so it is disconnected
        // first to stop further presses arriving. Deferred deletion also lets a receiver of
        // pressedOutside() switch the monitor off.
        m_events->disconnect(this);
        m_events->deleteLater();
        m_events = nullptr;
    }
    Q_EMIT activeChanged();
}

bool GlobalClickMonitor::isWorking() const
{
    // An active monitor can still return false here, when its event source has no connection.
    return m_events && m_events->isConnected();
}

void GlobalClickMonitor::onButtonPressed(int button)
{
    if (X11Windows::isOwn(X11Windows::windowsUnderPointer(m_events->connection(), m_events->root())))
        return;
    // X numbers the buttons 1 left, 2 middle and 3 right; button 4, for instance, becomes
    // Qt::NoButton.
    const Qt::MouseButton which = button == 1   ? Qt::LeftButton
                                  : button == 2 ? Qt::MiddleButton
                                  : button == 3 ? Qt::RightButton
                                                : Qt::NoButton;
    Q_EMIT pressedOutside(which);
}
