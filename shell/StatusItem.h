#pragma once

#include "platform/shortcuts/KeyCombination.h"

#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>

class AppOrchestrator;
class MenuKeyCommands;
class QAction;
class QMenu;
class QSystemTrayIcon;

// The program's item in the desktop's status area (system tray): the "MenuBarIcon" image, the tooltip
// "Quillora", and its menu, opened by a left or a right click: the three translations with their current
// shortcuts, the five newest history entries, "About Quillora", "Settings..." and "Quit". The menu is built anew,
// on a later turn of the event loop and never while it is open, whenever the history, a shortcut or the
// drag-translate mode changes; its texts follow the interface language it was built in. Until an orchestrator
// is attached the menu holds "Quit" alone. The key combinations shown beside the entries run them while the menu
// is open too (the open menu has the keyboard, so the global grabs do not see them then).
class StatusItem : public QObject {
    Q_OBJECT

public:
    explicit StatusItem(QObject *parent = nullptr);
    ~StatusItem() override;

    // The program's status item while one exists.
    static StatusItem *instance();

    void show();
    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }
    QMenu *menu() const { return m_menu; }
    // The icon's frame in global coordinates, when the tray tells it.
    std::optional<QRectF> iconFrame() const;

    // The commands act on `orchestrator` from now on; the menu follows its history.
    void setOrchestrator(AppOrchestrator *orchestrator);
    // Builds the menu's entries anew, now.
    void rebuildMenu();
    // Builds them anew on a later turn, or once the menu has closed.
    void scheduleRebuild();

private:
    void addCommand(QMenu *menu, const QString &text, const std::optional<KeyCombination> &shortcut,
                    std::function<void()> command);
    void buildRecentTranslations(QMenu *submenu);
    std::optional<KeyCombination> shortcutOf(const QString &name) const;

    QSystemTrayIcon *m_trayIcon = nullptr; // child
    QMenu *m_menu = nullptr;               // owned; a menu cannot have a QObject parent that is not a widget
    QPointer<QMenu> m_recentMenu;
    MenuKeyCommands *m_menuKeys = nullptr; // child of the menu
    QPointer<AppOrchestrator> m_orchestrator;
    QString m_builtLanguage;
    bool m_rebuildScheduled = false;
    bool m_rebuildAfterClose = false;
};
