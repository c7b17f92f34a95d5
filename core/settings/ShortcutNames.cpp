/*
 * Holds the global shortcut names with their default keys, each as a static built at the first
 * call, so callers share one object per shortcut and may keep the reference while the program
 * runs.
 */
#include "core/settings/ShortcutNames.h"

const ShortcutName &translateShortcutName()
{
    static const ShortcutName name(QStringLiteral("translate"),
                                   KeyCombination(Qt::Key_E, Qt::AltModifier | Qt::ShiftModifier));
    return name;
}

const ShortcutName &dragTranslateShortcutName()
{
    static const ShortcutName name(QStringLiteral("dragTranslate"),
                                   KeyCombination(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier));
    return name;
}

const ShortcutName &quickTranslateShortcutName()
{
    static const ShortcutName name(QStringLiteral("quickTranslate"),
                                   KeyCombination(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier));
    return name;
}
