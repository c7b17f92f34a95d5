#pragma once

#include <QString>

class PermissionPanel;

// The two permission panels, Screen Recording (for capture) and Accessibility (for drag translate). Each is shown
// at most once at a time, centred on the main screen, above other windows, without activating the program; its
// "Open System Settings" button opens the address in its setting (through OutsideAddress, so only an https
// address or a mail address opens; any other is logged) and leaves the panel open; "Close" removes it.
// Main thread only.
namespace PermissionPanels {

// Settings holding the two addresses; their defaults are the ones below.
inline constexpr const char *kAccessibilitySettingsKey = "com.quillora.accessibilitySettingsURL";
inline constexpr const char *kScreenRecordingSettingsKey = "com.quillora.screenRecordingSettingsURL";
QString defaultAccessibilitySettingsAddress();
QString defaultScreenRecordingSettingsAddress();

void showAccessibilityPermissionPanel();
void showScreenRecordingPermissionPanel();

void openAccessibilityPrivacyPane();
void openScreenRecordingPrivacyPane();

// The panel each slot holds now, or nullptr.
PermissionPanel *accessibilityPermissionPanel();
PermissionPanel *screenRecordingPermissionPanel();

} // namespace PermissionPanels
