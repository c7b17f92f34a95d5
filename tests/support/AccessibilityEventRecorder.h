#pragma once

#include <QAccessible>
#include <QList>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include "TestSupport.h"

// Records the accessibility events the program sends while it lives (through QAccessible's update handler,
// which takes them in place of the platform's bridge). Qt sends none while no assistive technology listens:
// activate() first.
class AccessibilityEventRecorder {
public:
    // Turns Qt's accessibility on as a screen reader would, in the private desktop session: the AT-SPI bus is
    // started (D-Bus activation) and Qt's bridge connects to it. QT_LINUX_ACCESSIBILITY_ALWAYS_ON must be set
    // before the application starts, so that the bridge connects whatever the desktop's settings say.
    // Whether it is on.
    static bool activate()
    {
        if (QAccessible::isActive())
            return true;
        QAccessible::isActive(); // makes the bridge, which then watches for the bus
        QProcess::execute(QStringLiteral("dbus-send"),
                          {QStringLiteral("--session"), QStringLiteral("--dest=org.a11y.Bus"),
                           QStringLiteral("--type=method_call"), QStringLiteral("/org/a11y/bus"),
                           QStringLiteral("org.a11y.Bus.GetAddress")});
        return testsupport::waitFor([] { return QAccessible::isActive(); }, 10000);
    }

    struct Event {
        QAccessible::Event type;
        QPointer<QObject> object;
        QAccessible::Role role;
        QString name; // the object's accessible name when the event was sent
    };

    AccessibilityEventRecorder()
    {
        current() = this;
        QAccessible::installUpdateHandler(&record);
    }
    ~AccessibilityEventRecorder()
    {
        QAccessible::installUpdateHandler(nullptr);
        current() = nullptr;
    }
    AccessibilityEventRecorder(const AccessibilityEventRecorder &) = delete;
    AccessibilityEventRecorder &operator=(const AccessibilityEventRecorder &) = delete;

    const QList<Event> &events() const { return m_events; }
    void clear() { m_events.clear(); }

    // What a screen reader speaks: the name of each notification at the moment it comes to show.
    QStringList spoken() const
    {
        QStringList out;
        for (const Event &e : m_events) {
            if (e.type == QAccessible::ObjectShow && e.role == QAccessible::Notification)
                out << e.name;
        }
        return out;
    }
    // The events of one type sent for notifications, by their names.
    QStringList notificationNames(QAccessible::Event type) const
    {
        QStringList out;
        for (const Event &e : m_events) {
            if (e.type == type && e.role == QAccessible::Notification)
                out << e.name;
        }
        return out;
    }

private:
    static AccessibilityEventRecorder *&current()
    {
        static AccessibilityEventRecorder *recorder = nullptr;
        return recorder;
    }
    static void record(QAccessibleEvent *event)
    {
        AccessibilityEventRecorder *recorder = current();
        if (!recorder)
            return;
        QAccessibleInterface *iface = event->accessibleInterface();
        recorder->m_events.append({event->type(), event->object(), iface ? iface->role() : QAccessible::NoRole,
                                   iface ? iface->text(QAccessible::Name) : QString()});
    }

    QList<Event> m_events;
};
