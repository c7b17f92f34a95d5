#pragma once

// Whether the desktop lets the program read the text selected in other programs' windows and send them a copy
// keystroke. On an X11 display any client may; a Wayland session gives no such access.
namespace AccessibilityTrust {

// Asked afresh at every call; shows nothing.
bool isProcessTrusted();

} // namespace AccessibilityTrust
