#pragma once

#include "core/settings/ProductPages.h"

#include <QString>

class PermissionPanel;

// The two permission panels, Screen Recording (for capture) and Accessibility (for drag translate): both need an
// X11 session, and say so. Each is shown at most once at a time, centred on the main screen, above other windows,
// without activating the program. Its "Open Help" button is there only when its setting holds an address that
// OutsideAddress opens (an https address or a mail address; there is no default); it opens what the setting holds
// at the click (anything else opens nothing and is logged) and leaves the panel open. "Close" removes it.
// Main thread only.
namespace PermissionPanels {

// Settings holding the two help addresses.
inline constexpr const char *kAccessibilitySettingsKey = ProductPages::kAccessibilityHelpKey;
inline constexpr const char *kScreenRecordingSettingsKey = ProductPages::kScreenCaptureHelpKey;

void showAccessibilityPermissionPanel();
void showScreenRecordingPermissionPanel();

void openAccessibilityPrivacyPane();
void openScreenRecordingPrivacyPane();

// The panel each slot holds now, or nullptr.
PermissionPanel *accessibilityPermissionPanel();
PermissionPanel *screenRecordingPermissionPanel();

} // namespace PermissionPanels
