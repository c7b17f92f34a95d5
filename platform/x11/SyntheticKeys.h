#pragma once

#include <QtGlobal>

// The keys this program itself types through XTest (the selected-text grabber's Ctrl+C). The X server reports
// them to every raw-input client like the user's own keys; GlobalKeyMonitor leaves them out, so that our copy
// keystroke never counts as a press of the user (for instance as the first half of a double Ctrl+C).
namespace SyntheticKeys {

// Notes one press of `keycode` about to be sent.
void notePress(quint32 keycode);
// True, once, for a press of `keycode` noted less than a second ago.
bool takePress(quint32 keycode);

} // namespace SyntheticKeys
