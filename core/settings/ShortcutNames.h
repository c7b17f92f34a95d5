#pragma once

#include "platform/shortcuts/ShortcutName.h"

// The program's three global shortcut names with their default combinations. Keys are the Linux ones of the
// capture, drag-translate and quick-translate shortcuts: Alt+Shift+E, Ctrl+Alt+Z, Ctrl+Shift+E.
const ShortcutName &translateShortcutName();
const ShortcutName &dragTranslateShortcutName();
const ShortcutName &quickTranslateShortcutName();
