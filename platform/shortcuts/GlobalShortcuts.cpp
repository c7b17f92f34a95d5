/*
 * Keeps the set of system-wide key grabs in step with the named shortcuts and turns key releases
 * into queued actions. Changes to a stored choice, the actions, the enabled flags or the pause
 * state lead to updateGrabs(), which works out the wanted combinations afresh and passes the whole
 * list to the grabber. The grabber knows combinations and no names, so its signals are matched
 * back to names by comparing combinations under the same wantsGrab() test. Choices are read from
 * the preferences at each use and not cached here, so a choice written there directly reaches the
 * grabs at the next updateGrabs().
 */
#include "platform/shortcuts/GlobalShortcuts.h"

#include "platform/log/Log.h"
#include "platform/preferences/Preferences.h"
#include "platform/shortcuts/KeyGrabber.h"
#include "platform/x11/XcbKeyGrabber.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

GlobalShortcuts::GlobalShortcuts(KeyGrabber *grabber, QObject *parent) : QObject(parent), m_grabber(grabber)
{
    // Either way the grabber ends up as a child of this object, which deletes it; a caller that
    // passes one in gives up ownership.
    if (!m_grabber)
        m_grabber = new XcbKeyGrabber(this);
    else
        m_grabber->setParent(this);
    connect(m_grabber, &KeyGrabber::released, this, &GlobalShortcuts::onReleased);
    connect(m_grabber, &KeyGrabber::grabRefused, this, &GlobalShortcuts::onGrabRefused);
}

GlobalShortcuts::~GlobalShortcuts() = default;

GlobalShortcuts &GlobalShortcuts::shared()
{
    // The instance dies with the application object, its parent. QPointer then turns null, so a
    // later call makes a new instance instead of returning a dangling reference.
    static QPointer<GlobalShortcuts> instance;
    if (!instance)
        instance = new GlobalShortcuts(nullptr, QCoreApplication::instance());
    return *instance;
}

QString GlobalShortcuts::preferenceKey(const QString &name)
{
    return QStringLiteral("com.quillora.shortcut.") + name;
}

void GlobalShortcuts::registerName(const ShortcutName &name)
{
    // The first registration wins. onKeyUp() and enable() add unknown names without a default, so
    // a name's default has to be registered before either of them mentions it.
    if (isRegistered(name.name()))
        return;
    m_names.append({name, true});
}

bool GlobalShortcuts::isRegistered(const QString &name) const
{
    for (const Entry &e : m_names) {
        if (e.name.name() == name)
            return true;
    }
    return false;
}

std::optional<KeyCombination> GlobalShortcuts::combination(const QString &name) const
{
    // An empty stored text ends the search here, while an absent or unreadable one falls through
    // to the default. With the default Alt+Shift+E, a stored "" gives no shortcut and a missing
    // key gives Alt+Shift+E.
    if (const std::optional<QString> stored = Preferences::text(preferenceKey(name))) {
        if (stored->isEmpty())
            return std::nullopt;
        if (const auto parsed = KeyCombination::fromString(*stored))
            return parsed;
        // Read at every grab and key press: said once per stored text.
        if (!m_reportedUnreadable.contains(name + QLatin1Char('\n') + *stored)) {
            m_reportedUnreadable.insert(name + QLatin1Char('\n') + *stored);
            qCWarning(lcShortcuts).noquote() << "Ignoring the unreadable stored shortcut" << *stored << "of" << name;
        }
    }
    for (const Entry &e : m_names) {
        if (e.name.name() == name)
            return e.name.defaultCombination();
    }
    return std::nullopt;
}

void GlobalShortcuts::setCombination(const QString &name, const std::optional<KeyCombination> &combination)
{
    // The effective combination is compared, not the stored text: choosing the current default
    // while nothing is stored writes the preference but neither regrabs nor signals. An invalid
    // combination is stored as the empty text, just like a removal.
    const auto before = this->combination(name);
    Preferences::setText(preferenceKey(name), combination && combination->isValid() ? combination->toString()
                                                                                      : QString());
    if (this->combination(name) != before) {
        updateGrabs();
        Q_EMIT combinationChanged(name);
    }
}

void GlobalShortcuts::resetToDefault(const QString &name)
{
    const auto before = combination(name);
    Preferences::remove(preferenceKey(name));
    if (combination(name) != before) {
        updateGrabs();
        Q_EMIT combinationChanged(name);
    }
}

int GlobalShortcuts::onKeyUp(const QString &name, QObject *context, std::function<void()> action)
{
    if (!isRegistered(name))
        registerName(ShortcutName(name, std::nullopt));
    // Ids only count up and are not handed out again after a removal, so removing a stale id
    // cannot hit a newer action.
    const int id = m_nextActionId++;
    m_actions.append({id, name, context, std::move(action)});
    updateGrabs();
    return id;
}

void GlobalShortcuts::removeKeyUpAction(int id)
{
    m_actions.removeIf([id](const Action &a) { return a.id == id; });
    updateGrabs();
}

void GlobalShortcuts::removeAllKeyUpActions(const QString &name)
{
    m_actions.removeIf([&name](const Action &a) { return a.name == name; });
    updateGrabs();
}

int GlobalShortcuts::keyUpActionCount(const QString &name) const
{
    int count = 0;
    // An action whose context was destroyed stays in the list but is not counted, so it no longer
    // makes the name want a grab.
    for (const Action &a : m_actions)
        count += (a.name == name && a.context) ? 1 : 0;
    return count;
}

void GlobalShortcuts::disable(const QStringList &names)
{
    // Names not yet registered are passed over; registering one later starts it enabled.
    for (Entry &e : m_names) {
        if (names.contains(e.name.name()))
            e.enabled = false;
    }
    updateGrabs();
}

void GlobalShortcuts::enable(const QStringList &names)
{
    for (const QString &name : names) {
        if (!isRegistered(name))
            registerName(ShortcutName(name, std::nullopt));
    }
    for (Entry &e : m_names) {
        if (names.contains(e.name.name()))
            e.enabled = true;
    }
    updateGrabs();
}

bool GlobalShortcuts::isEnabled(const QString &name) const
{
    for (const Entry &e : m_names) {
        if (e.name.name() == name)
            return e.enabled;
    }
    return true;
}

void GlobalShortcuts::pause()
{
    // Only the step from 0 to 1, and back to 0 in resume(), touches the grabs and signals. After
    // two pause() calls and one resume() the count is 1 and everything stays released.
    if (m_pauseCount++ == 0) {
        updateGrabs();
        Q_EMIT pausedChanged();
    }
}

void GlobalShortcuts::resume()
{
    // A resume() without a matching pause() is ignored, which keeps the count from going negative.
    if (m_pauseCount == 0)
        return;
    if (--m_pauseCount == 0) {
        updateGrabs();
        Q_EMIT pausedChanged();
    }
}

void GlobalShortcuts::pauseWhileFocused(QWidget *recorder)
{
    if (!recorder)
        return;
    recorder->installEventFilter(this);
    // A recorder destroyed while it holds a pause would otherwise leave the count raised for good.
    // remove() is true only if the widget was in the set, so the pause is given back once, even if
    // this connection was made twice.
    connect(recorder, &QObject::destroyed, this, [this](QObject *gone) {
        if (m_focusedRecorders.remove(gone))
            resume();
    });
    // A widget that already has the focus gets no FocusIn for it, so its pause is taken here.
    if (recorder->hasFocus() && !m_focusedRecorders.contains(recorder)) {
        m_focusedRecorders.insert(recorder);
        pause();
    }
}

bool GlobalShortcuts::eventFilter(QObject *watched, QEvent *event)
{
    if (qobject_cast<QWidget *>(watched)) {
        // Membership in the set limits a recorder to one pause. When Hide is followed by FocusOut,
        // the first removes the widget and resumes, and the second finds nothing to do.
        const bool has = m_focusedRecorders.contains(watched);
        if (event->type() == QEvent::FocusIn && !has) {
            m_focusedRecorders.insert(watched);
            pause();
        } else if ((event->type() == QEvent::FocusOut || event->type() == QEvent::Hide) && has) {
            m_focusedRecorders.remove(watched);
            resume();
        }
    }
    return QObject::eventFilter(watched, event);
}

bool GlobalShortcuts::wantsGrab(const QString &name) const
{
    return !isPaused() && isEnabled(name) && keyUpActionCount(name) > 0 && combination(name).has_value();
}

bool GlobalShortcuts::isActive(const QString &name) const
{
    if (!wantsGrab(name))
        return false;
    // Wanting a grab is not holding it: a refused combination is wanted but missing from grabs().
    // The dereference relies on wantsGrab() having checked that a combination exists.
    return m_grabber->grabs().contains(*combination(name));
}

void GlobalShortcuts::updateGrabs()
{
    QList<KeyCombination> wanted;
    for (const Entry &e : std::as_const(m_names)) {
        if (!wantsGrab(e.name.name()))
            continue;
        const KeyCombination c = *combination(e.name.name());
        // Names that share a combination ask for it once; onReleased() then serves all of them.
        if (!wanted.contains(c))
            wanted.append(c);
    }
    m_grabber->setGrabs(wanted);
}

void GlobalShortcuts::onReleased(const KeyCombination &combination)
{
    // The names are gathered before anything is emitted, because a directly connected slot may
    // register names or change combinations, which must not happen while m_names is being walked.
    QStringList names;
    for (const Entry &e : std::as_const(m_names)) {
        if (wantsGrab(e.name.name()) && this->combination(e.name.name()) == combination)
            names.append(e.name.name());
    }
    for (const QString &name : std::as_const(names)) {
        qCDebug(lcShortcuts).noquote() << "Shortcut released:" << name;
        for (const Action &a : std::as_const(m_actions)) {
            if (a.name != name || !a.context)
                continue;
            // Queued, so no action code runs inside this loop and m_actions cannot change under
            // it. Qt drops the call if the context is destroyed before delivery.
            QMetaObject::invokeMethod(a.context.data(), a.run, Qt::QueuedConnection);
        }
        Q_EMIT released(name);
    }
}

void GlobalShortcuts::onGrabRefused(const KeyCombination &combination, const QString &reason)
{
    for (const Entry &e : std::as_const(m_names)) {
        // One refusal is reported for each name wanting the combination; if none wants it any
        // more, it passes silently.
        if (wantsGrab(e.name.name()) && this->combination(e.name.name()) == combination) {
            qCWarning(lcShortcuts).noquote() << "The shortcut" << combination.toString() << "of" << e.name.name()
                                             << "is unavailable:" << reason;
            Q_EMIT unavailable(e.name.name(), reason);
        }
    }
}
