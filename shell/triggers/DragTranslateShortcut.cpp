/*
 * Registers the drag shortcut at construction, then switches it off for the double-copy mode and
 * on for any other.
 */
#include "shell/triggers/DragTranslateShortcut.h"

#include "core/settings/ShortcutNames.h"
#include "platform/shortcuts/GlobalShortcuts.h"

DragTranslateShortcut::DragTranslateShortcut(GlobalShortcuts &shortcuts, QObject *context,
                                             std::function<void()> startDrag)
    : m_shortcuts(shortcuts), m_context(context), m_startDrag(std::move(startDrag))
{
    m_shortcuts.registerName(dragTranslateShortcutName());
}

void DragTranslateShortcut::apply(const QString &dragTranslateMode)
{
    const QString name = dragTranslateShortcutName().name();
    if (dragTranslateMode == QLatin1String("doubleCopy")) {
        m_shortcuts.disable({name});
        return;
    }
    m_shortcuts.enable({name});
    // A nonzero id marks the handler as attached, so switching modes back and forth does not add a
    // second one that would start two drags per key release.
    if (m_actionId == 0 && m_context)
        m_actionId = m_shortcuts.onKeyUp(name, m_context, m_startDrag);
}
