#pragma once

#include "platform/shortcuts/KeyCombination.h"
#include "platform/shortcuts/ShortcutName.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <functional>
#include <optional>

class KeyGrabber;
class QWidget;

// The program's named system-wide shortcuts.
//
// A name is made with a default combination (registerName). The user's choice per name is kept in the
// preferences under "com.quillora.shortcut.<name>" as the text form of KeyCombination ("Alt+Shift+E"); an empty
// text means the user removed the shortcut; while the key is absent the default holds. Reading never writes.
//
// Key-up actions: every action registered for a name runs, queued on its context object's thread, at each
// release of the name's combination (the release of the key itself, whatever modifiers are still held). An
// action whose context is gone is dropped. Nothing happens on key-down.
//
// A name's combination is grabbed while the name is enabled, has at least one action and the shortcuts are not
// paused. disable() releases the grab and keeps the actions; enable() grabs again. pause() releases every grab
// (counted, ended by as many resume() calls), for a shortcut recorder that must receive the keys itself;
// pauseWhileFocused() does that for as long as a widget has the keyboard focus.
class GlobalShortcuts : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool paused READ isPaused NOTIFY pausedChanged)
public:
    // Uses `grabber` (taken as a child) to catch the combinations; a null grabber means the X server's.
    explicit GlobalShortcuts(KeyGrabber *grabber = nullptr, QObject *parent = nullptr);
    ~GlobalShortcuts() override;

    // The program's one set of shortcuts, made on first use (a child of the application object).
    static GlobalShortcuts &shared();

    static QString preferenceKey(const QString &name);

    // Makes a name known with its default; registering it again changes nothing.
    void registerName(const ShortcutName &name);
    bool isRegistered(const QString &name) const;

    // The combination the name holds now: the stored choice, else the default; nothing when none.
    std::optional<KeyCombination> combination(const QString &name) const;
    // Stores the user's choice (nothing: no shortcut) and grabs it anew.
    void setCombination(const QString &name, const std::optional<KeyCombination> &combination);
    // Forgets the user's choice; the default holds again.
    void resetToDefault(const QString &name);

    // Adds one key-up action; returns its id.
    int onKeyUp(const QString &name, QObject *context, std::function<void()> action);
    void removeKeyUpAction(int id);
    void removeAllKeyUpActions(const QString &name);
    int keyUpActionCount(const QString &name) const;

    void disable(const QStringList &names);
    void enable(const QStringList &names);
    bool isEnabled(const QString &name) const;

    void pause();
    void resume();
    bool isPaused() const { return m_pauseCount > 0; }
    void pauseWhileFocused(QWidget *recorder);

    // Whether the name's combination is grabbed at this moment.
    bool isActive(const QString &name) const;

Q_SIGNALS:
    void combinationChanged(const QString &name);
    void pausedChanged();
    // The name's combination cannot be grabbed (another program holds it, or no key gives it).
    void unavailable(const QString &name, const QString &reason);
    // The name's combination was released (after its actions were queued).
    void released(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Action {
        int id = 0;
        QString name;
        QPointer<QObject> context;
        std::function<void()> run;
    };
    struct Entry {
        ShortcutName name;
        bool enabled = true;
    };

    void updateGrabs();
    void onReleased(const KeyCombination &combination);
    void onGrabRefused(const KeyCombination &combination, const QString &reason);
    bool wantsGrab(const QString &name) const;

    KeyGrabber *m_grabber = nullptr;
    QList<Entry> m_names;
    QList<Action> m_actions;
    QSet<const QObject *> m_focusedRecorders; // identities only, never dereferenced
    int m_nextActionId = 1;
    int m_pauseCount = 0;
    mutable QSet<QString> m_reportedUnreadable; // unreadable stored shortcuts already logged
};
