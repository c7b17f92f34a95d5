#include "platform/accessibility/ScreenReaderAnnouncer.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

// The announcer's accessible face: a notification, named by its last announcement.
QAccessibleInterface *announcerInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("ScreenReaderAnnouncer") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Notification);
    return nullptr;
}

void send(QWidget *widget, QAccessible::Event type)
{
    QAccessibleEvent event(widget, type);
    QAccessible::updateAccessibility(&event);
}

} // namespace

ScreenReaderAnnouncer::ScreenReaderAnnouncer(QWidget *parent) : QWidget(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(announcerInterface);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("screenReaderAnnouncer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 1, 1);
    hide(); // nothing to say yet: a window that shows does not show an empty notification
}

void ScreenReaderAnnouncer::announce(const QString &text)
{
    if (text.isEmpty())
        return;
    if (accessibleName() != text)
        setAccessibleName(text); // tells of the new name itself
    else
        send(this, QAccessible::NameChanged); // the same text again is a new announcement
    if (isHidden())
        show(); // Qt tells that it shows: now, or when its window shows
    else if (isVisible())
        send(this, QAccessible::ObjectShow);
    if (!isVisible())
        return;
    send(this, QAccessible::Alert);
}
