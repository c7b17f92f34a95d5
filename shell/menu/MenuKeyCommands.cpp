#include "shell/menu/MenuKeyCommands.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

MenuKeyCommands::MenuKeyCommands(QMenu *menu) : QObject(menu), m_menu(menu)
{
    menu->installEventFilter(this);
}

void MenuKeyCommands::watch(QMenu *submenu)
{
    submenu->installEventFilter(this);
    m_submenus.append(submenu);
}

void MenuKeyCommands::add(const KeyCombination &combination, QAction *action)
{
    m_commands.append({combination, action});
}

void MenuKeyCommands::clear()
{
    for (const QPointer<QMenu> &submenu : std::as_const(m_submenus)) {
        if (submenu)
            submenu->removeEventFilter(this);
    }
    m_submenus.clear();
    m_commands.clear();
}

QAction *MenuKeyCommands::actionFor(const KeyCombination &combination) const
{
    for (const Command &command : m_commands) {
        if (command.combination == combination && command.action && command.action->isEnabled())
            return command.action;
    }
    return nullptr;
}

bool MenuKeyCommands::usesModifierOf(Qt::Key key) const
{
    Qt::KeyboardModifiers modifier;
    if (key == Qt::Key_Alt)
        modifier = Qt::AltModifier;
    else if (key == Qt::Key_Meta || key == Qt::Key_Super_L || key == Qt::Key_Super_R)
        modifier = Qt::MetaModifier;
    else
        return false;
    for (const Command &command : m_commands) {
        if (command.combination.modifiers() & modifier)
            return true;
    }
    return false;
}

bool MenuKeyCommands::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    // A menu closes at a lone Alt (or Super): then no combination that holds it would ever reach its last key.
    if (usesModifierOf(Qt::Key(key->key()))) {
        event->accept();
        return true;
    }
    if (type == QEvent::KeyRelease)
        return QObject::eventFilter(watched, event);
    const std::optional<KeyCombination> combination = KeyCombination::fromKeyEvent(*key);
    QAction *action = combination ? actionFor(*combination) : nullptr;
    if (!action)
        return QObject::eventFilter(watched, event);
    // Claimed at the override, so that no application shortcut takes it; run at the press.
    event->accept();
    if (type == QEvent::KeyPress) {
        const QPointer<QAction> guard = action;
        closeMenus();
        if (guard)
            guard->trigger();
    }
    return true;
}

void MenuKeyCommands::closeMenus()
{
    for (const QPointer<QMenu> &submenu : std::as_const(m_submenus)) {
        if (submenu && submenu->isVisible())
            submenu->hide();
    }
    if (m_menu->isVisible())
        m_menu->hide();
}
