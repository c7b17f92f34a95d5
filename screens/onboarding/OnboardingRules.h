#pragma once

#include "core/languagepacks/LanguagePackManager.h"

#include <QString>

#include <optional>

// The first-run wizard's rules as pure functions: which step it opens on, what each step shows and which controls
// the language step offers for the state of the chosen language's pack. The view evaluates them at every change.
namespace OnboardingRules {

inline constexpr int kTotalSteps = 3;
inline constexpr int kPermissionStep = 0;
inline constexpr int kShortcutStep = 1;
inline constexpr int kLanguageStep = 2;

inline constexpr int kWidth = 480;
inline constexpr int kHeight = 420;
inline constexpr int kDotSpacing = 8;
inline constexpr int kCurrentDotWidth = 24;
inline constexpr int kDotWidth = 8;
inline constexpr int kDotHeight = 8;
inline constexpr int kDotsTopPadding = 24;
inline constexpr int kDotsBottomPadding = 20;
inline constexpr int kDotAnimationMs = 200;
inline constexpr int kHorizontalPadding = 32;
inline constexpr int kButtonRowBottomPadding = 24;
inline constexpr int kPermissionStepSpacing = 16;
inline constexpr int kStepSpacing = 20;
inline constexpr int kDescriptionPadding = 40;
inline constexpr int kLanguageColumnSpacing = 12;
inline constexpr int kStatusTopPadding = 8;
inline constexpr int kPickerWidth = 200;
inline constexpr int kElapsedTimeIntervalMs = 1000;

enum class Page { Permission, Shortcut, Language };

// The step the wizard opens on: the shortcut step when the display already lets the program capture the screen,
// else the permission step.
int startStep(bool captureAllowed);

// 0 is the permission step, 1 the shortcut step, every other value the language step.
Page pageFor(int step);

// "←" is offered from the shortcut step on.
bool showsBackButton(int step);

// What the language step's status area shows.
enum class PackStatusArea {
    Downloading,   // indicator, "Downloading...", the elapsed time and the hint
    Installed,     // "Language pack installed"
    NotInstalled,  // "Language pack not installed": a pack can be installed
    NoOnDevicePack, // no pack exists for the language on this system: a cloud engine can translate into it
    Loading,       // the states are not known yet: an indicator alone
};

// The forward control of the button row; its action is the one Return triggers.
enum class ForwardControl {
    Next,                    // "Next": the next step
    GetStartedDisabled,      // "Get Started", not pressable, no default action (while a pack installs)
    GetStarted,              // "Get Started": finish
    DownloadLaterAndDownload, // "Download Later" (finish) and "Download" (install; the default action)
};

struct LanguageStepControls {
    PackStatusArea status;
    ForwardControl forward;
    bool operator==(const LanguageStepControls &other) const = default;
};

// The language step for the chosen language's pack state (none: not known yet), whether its install is running
// and whether an install of that same language completed. Decided in this order: installing; installed or
// completed; available; no pack for the language (the user goes on, a cloud engine can serve it); unknown.
LanguageStepControls languageStepControls(std::optional<LanguagePackManager::LanguageStatus> status,
                                          bool isDownloading, bool downloadCompleted);

// The forward control of any step: "Next" before the language step, else the language step's.
ForwardControl forwardControl(int step, std::optional<LanguagePackManager::LanguageStatus> status,
                              bool isDownloading, bool downloadCompleted);

// "English → " and the native name of `code` in the language table, or the code itself when the table has none.
QString automaticLanguageLine(const QString &code);

} // namespace OnboardingRules
