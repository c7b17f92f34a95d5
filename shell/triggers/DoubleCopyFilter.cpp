/*
 * Tests mode, modifiers, key and focus in turn and rejects at the first mismatch.
 */
#include "shell/triggers/DoubleCopyFilter.h"

bool isDoubleCopyPress(const QString &dragTranslateMode, const GlobalKeyEvent &event)
{
    if (dragTranslateMode != QLatin1String("doubleCopy"))
        return false;
    // Masking drops other flags, such as the keypad's, which would defeat the exact comparison.
    const Qt::KeyboardModifiers relevant =
        event.modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (relevant != Qt::ControlModifier)
        return false;
    if (event.key != Qt::Key_C)
        return false;
    return !event.ownWindowFocused;
}
