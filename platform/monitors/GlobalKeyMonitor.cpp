#include "platform/monitors/GlobalKeyMonitor.h"

#include "platform/shortcuts/KeyCombination.h"
#include "platform/x11/SyntheticKeys.h"
#include "platform/x11/X11Windows.h"
#include "platform/x11/XInputRawEvents.h"

GlobalKeyMonitor::GlobalKeyMonitor(QObject *parent) : QObject(parent) {}

GlobalKeyMonitor::~GlobalKeyMonitor() = default;

void GlobalKeyMonitor::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (active) {
        m_events = new XInputRawEvents(XInputRawEvents::Keys, this);
        connect(m_events, &XInputRawEvents::keyPressed, this, &GlobalKeyMonitor::onKeyPressed);
    } else if (m_events) {
        // Disconnecting first matters because the object lives on until the event loop deletes it.
        // The deferred deletion also allows a receiver of keyPressed() to switch the monitor off.
        m_events->disconnect(this);
        m_events->deleteLater();
        m_events = nullptr;
    }
    Q_EMIT activeChanged();
}

bool GlobalKeyMonitor::isWorking() const
{
    return m_events && m_events->isConnected();
}

void GlobalKeyMonitor::onKeyPressed(quint32 keycode, quint32 serverTime)
{
    if (SyntheticKeys::takePress(keycode))
        return; // typed by this program itself
    GlobalKeyEvent event;
    event.x11Keycode = keycode;
    event.serverTime = serverTime;
    event.key = KeyCombination::keyAtPosition(keycode).value_or(Qt::Key_unknown);
    event.modifiers = m_events->heldModifiers();
    const xcb_window_t focus = X11Windows::focusWindow(m_events->connection(), m_events->root());
    event.ownWindowFocused = X11Windows::isOwn(X11Windows::ancestry(m_events->connection(), focus));
    Q_EMIT keyPressed(event);
}
