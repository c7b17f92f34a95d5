/*
 * Turns a key press into one of the panel's actions; the overload for events gathers symbol,
 * position and modifiers and leaves the decision to the pure one.
 */
#include "windows/quicktranslate/QuickTranslateKeys.h"

#include "platform/shortcuts/KeyCombination.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace QuickTranslateKeys {

Action actionFor(Qt::Key key, std::optional<Qt::Key> positionKey, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool alt = modifiers.testFlag(Qt::AltModifier);
    const bool meta = modifiers.testFlag(Qt::MetaModifier);
    const Qt::Key position = positionKey.value_or(key);

    // The keypad's Enter is Key_Enter in Qt, a different key, and goes on.
    if (key == Qt::Key_Return)
        return (shift || ctrl || alt || meta) ? Action::PassOn : Action::Translate;
    if (!ctrl)
        return Action::PassOn;
    if (alt || meta)
        return Action::PassOn;
    if (shift)
        return position == Qt::Key_C ? Action::CopyResult : Action::PassOn;
    // On a German layout the key in the slash position types "-", and Ctrl with it swaps too; the
    // keypad's slash matches by its symbol.
    return (position == Qt::Key_Slash || key == Qt::Key_Slash) ? Action::Swap : Action::PassOn;
}

Action actionFor(const QKeyEvent &event)
{
    // Only the X server's key codes name positions; other platforms give their own numbers.
    std::optional<Qt::Key> position;
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        position = KeyCombination::keyAtPosition(event.nativeScanCode());
    return actionFor(Qt::Key(event.key()), position, event.modifiers());
}

} // namespace QuickTranslateKeys
