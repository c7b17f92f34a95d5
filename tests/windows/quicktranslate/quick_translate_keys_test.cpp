// The quick-translate panel's keys: which presses it takes for itself and which go on to the editor.
#include "windows/quicktranslate/QuickTranslateKeys.h"

#include <gtest/gtest.h>

using QuickTranslateKeys::Action;
using QuickTranslateKeys::actionFor;

// actionFor decides from the typed key, the key's position if known, and the modifiers. Modifiers
// must match as a whole set: one more or one fewer than the shortcut needs gives PassOn, which
// leaves the press to the editor.
TEST(QuickTranslateKeys, ActionForEachPress)
{
    const auto none = Qt::NoModifier;
    const auto shift = Qt::ShiftModifier;
    const auto ctrl = Qt::ControlModifier;
    const auto alt = Qt::AltModifier;
    const auto meta = Qt::MetaModifier;
    struct Case {
        // The key as the active layout types it, which can differ from the position below.
        Qt::Key key;
        // The key that sits at this place on the reference layout. When it is empty, the typed key
        // alone decides.
        std::optional<Qt::Key> position;
        Qt::KeyboardModifiers modifiers;
        Action action;
        const char *why;
    };
    const Case cases[] = {
        {Qt::Key_Return, std::nullopt, none, Action::Translate, "Return translates"},
        {Qt::Key_Return, std::nullopt, shift, Action::PassOn, "Shift+Return is a new line in the editor"},
        {Qt::Key_Return, std::nullopt, alt, Action::PassOn, "Alt+Return goes on"},
        {Qt::Key_Return, std::nullopt, meta, Action::PassOn, "Meta+Return goes on"},
        {Qt::Key_Return, std::nullopt, ctrl, Action::PassOn, "Ctrl+Return goes on"},
        {Qt::Key_A, std::nullopt, none, Action::PassOn, "typing goes to the editor"},
        {Qt::Key_C, std::nullopt, shift, Action::PassOn, "Shift+C types a C"},
        {Qt::Key_C, std::nullopt, ctrl | shift, Action::CopyResult, "Ctrl+Shift+C copies the result"},
        {Qt::Key_C, std::nullopt, ctrl, Action::PassOn, "Ctrl+C copies the editor's selection"},
        {Qt::Key_C, std::nullopt, ctrl | shift | alt, Action::PassOn, "Ctrl+Alt+Shift+C goes on"},
        {Qt::Key_C, std::nullopt, ctrl | shift | meta, Action::PassOn, "Meta as well goes on"},
        {Qt::Key_J, Qt::Key_C, ctrl | shift, Action::CopyResult, "the C position on another layout (Dvorak J)"},
        {Qt::Key_C, Qt::Key_I, ctrl | shift, Action::PassOn, "a C elsewhere than the C position"},
        {Qt::Key_Slash, std::nullopt, ctrl, Action::Swap, "Ctrl+/ swaps"},
        {Qt::Key_Minus, Qt::Key_Slash, ctrl, Action::Swap, "the slash position, whatever it types"},
        {Qt::Key_Slash, Qt::Key_7, ctrl, Action::Swap, "a key whose symbol is the slash"},
        {Qt::Key_Slash, Qt::Key_7, ctrl | shift, Action::PassOn, "a slash that needs Shift goes on"},
        {Qt::Key_Slash, std::nullopt, ctrl | alt, Action::PassOn, "Ctrl+Alt+/ goes on"},
        {Qt::Key_Slash, std::nullopt, ctrl | meta, Action::PassOn, "Ctrl+Meta+/ goes on"},
        {Qt::Key_Slash, std::nullopt, none, Action::PassOn, "a slash alone is typed"},
        {Qt::Key_7, Qt::Key_7, ctrl, Action::PassOn, "other Ctrl keys go on"},
        {Qt::Key_Escape, std::nullopt, none, Action::PassOn, "Escape is the panel's own, not the filter's"},
    };
    // A failed row prints its reason and the loop goes on, so one run shows every row that broke.
    for (const Case &c : cases)
        EXPECT_EQ(actionFor(c.key, c.position, c.modifiers), c.action) << c.why;
}
