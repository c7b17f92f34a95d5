/*
 * Answers, from plain values and with no state of its own, what each wizard step shows.
 * forwardControl looks at the step first and, on the last step, takes its answer from
 * languageStepControls, so the button row and the status area follow the same decision about the
 * pack. The checks there run in order and the first match wins.
 */
#include "screens/onboarding/OnboardingRules.h"

#include "core/settings/SupportedLanguage.h"

namespace OnboardingRules {

using Status = LanguagePackManager::LanguageStatus;

int startStep(bool captureAllowed)
{
    return captureAllowed ? kShortcutStep : kPermissionStep;
}

Page pageFor(int step)
{
    if (step == kPermissionStep)
        return Page::Permission;
    if (step == kShortcutStep)
        return Page::Shortcut;
    return Page::Language;
}

bool showsBackButton(int step)
{
    return step >= 1;
}

LanguageStepControls languageStepControls(std::optional<Status> status, bool isDownloading, bool downloadCompleted)
{
    if (isDownloading)
        return {PackStatusArea::Downloading, ForwardControl::GetStartedDisabled};
    // An empty status equals none of the values compared here and below, so an unknown pack falls
    // through to Loading unless downloadCompleted is set.
    if (status == Status::Installed || downloadCompleted)
        return {PackStatusArea::Installed, ForwardControl::GetStarted};
    if (status == Status::Available)
        return {PackStatusArea::NotInstalled, ForwardControl::DownloadLaterAndDownload};
    if (status == Status::Unsupported)
        return {PackStatusArea::NoOnDevicePack, ForwardControl::GetStarted};
    return {PackStatusArea::Loading, ForwardControl::DownloadLaterAndDownload};
}

ForwardControl forwardControl(int step, std::optional<Status> status, bool isDownloading, bool downloadCompleted)
{
    // With three steps, 0 and 1 give Next, and 2 goes on to the pack rules.
    if (step < kTotalSteps - 1)
        return ForwardControl::Next;
    return languageStepControls(status, isDownloading, downloadCompleted).forward;
}

QString automaticLanguageLine(const QString &code)
{
    QString name = code;
    for (const SupportedLanguage &language : supportedLanguages()) {
        if (language.code == code) {
            name = language.name;
            break;
        }
    }
    return QStringLiteral("English → ") + name;
}

} // namespace OnboardingRules
