#pragma once

#include "platform/shortcuts/KeyCombination.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

// The key combinations a menu shows beside its entries, made to work while the menu is open. An open menu takes
// the keyboard: neither the desktop's shortcut grabs nor the program's own shortcuts see a key then, and a
// menu has no key equivalents of its own. A press of one of these combinations in the menu or in one of its
// watched submenus closes them all and runs the entry, as choosing it would.
class MenuKeyCommands : public QObject {
    Q_OBJECT
public:
    // Watches `menu`, the top of the tree; it is this object's parent.
    explicit MenuKeyCommands(QMenu *menu);

    // Watches a submenu too (until it goes).
    void watch(QMenu *submenu);
    // `action` runs when `combination` is pressed while the menu is open.
    void add(const KeyCombination &combination, QAction *action);
    // Forgets every combination and submenu (the menu is being built anew).
    void clear();

    // The entry `combination` runs, if any.
    QAction *actionFor(const KeyCombination &combination) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Command {
        KeyCombination combination;
        QPointer<QAction> action;
    };
    void closeMenus();
    // Whether `key` is the key of a modifier that one of the combinations holds.
    bool usesModifierOf(Qt::Key key) const;

    QMenu *m_menu = nullptr;
    QList<QPointer<QMenu>> m_submenus;
    QList<Command> m_commands;
};
