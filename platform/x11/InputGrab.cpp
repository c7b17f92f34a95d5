/*
 * Takes the two grabs separately and keeps whichever succeeds, so a retry asks just for the
 * missing one. start() gives up earlier grabs, tries at once and leaves further attempts to the
 * timer; tryGrab() stops the timer on success, when the attempts run out or when the window has
 * gone.
 */
#include "platform/x11/InputGrab.h"

#include "platform/log/Log.h"

namespace {
constexpr int kRetryIntervalMs = 10;
// The first attempt is made by start() itself and 99 by the timer, so giving up comes after about
// 99 * 10 = 990 ms.
constexpr int kAttempts = 100;
} // namespace

InputGrab::InputGrab(QObject *parent) : QObject(parent)
{
    m_retry.setInterval(kRetryIntervalMs);
    connect(&m_retry, &QTimer::timeout, this, &InputGrab::tryGrab);
}

InputGrab::~InputGrab()
{
    release();
}

void InputGrab::start(QWindow *window)
{
    release();
    m_window = window;
    m_attemptsLeft = kAttempts;
    tryGrab();
    if (!m_active && m_window)
        m_retry.start();
}

void InputGrab::release()
{
    m_retry.stop();
    if (m_window) {
        if (m_keyboard)
            m_window->setKeyboardGrabEnabled(false);
        if (m_pointer)
            m_window->setMouseGrabEnabled(false);
    }
    m_keyboard = false;
    m_pointer = false;
    m_window.clear();
    setActive(false);
}

void InputGrab::tryGrab()
{
    if (!m_window) {
        m_retry.stop();
        return;
    }
    if (!m_keyboard)
        m_keyboard = m_window->setKeyboardGrabEnabled(true);
    if (!m_pointer)
        m_pointer = m_window->setMouseGrabEnabled(true);
    if (m_keyboard && m_pointer) {
        m_retry.stop();
        setActive(true);
        return;
    }
    if (--m_attemptsLeft <= 0) {
        m_retry.stop();
        qCWarning(lcCapture) << "could not grab" << (m_keyboard ? "" : "the keyboard")
                             << (m_pointer ? "" : "the pointer");
    }
}

void InputGrab::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
}
