#pragma once

#include <Qt>

#include <optional>

class QKeyEvent;

// The quick-translate panel's own keys, as a pure decision over a key press: Return translates, Ctrl+Shift+C
// copies the result, Ctrl+/ swaps the languages; every other press goes on to the focused widget.
//  - Return with Shift, Ctrl, Alt or Meta held goes on (Shift+Return starts a new line in the editor).
//  - Ctrl+Shift+C: the key in the C position; with Alt or Meta as well it goes on.
//  - Ctrl+/ (without Shift, Alt or Meta): the key in the slash position, or any key whose symbol is "/"; where
//    the layout needs Shift for the slash, Ctrl+Shift+that key goes on.
namespace QuickTranslateKeys {

enum class Action { PassOn, Translate, CopyResult, Swap };

// `key` is the key's symbol as Qt names it; `positionKey` the key in that position of the US layout, when known.
Action actionFor(Qt::Key key, std::optional<Qt::Key> positionKey, Qt::KeyboardModifiers modifiers);
Action actionFor(const QKeyEvent &event);

} // namespace QuickTranslateKeys
