/*
 * Looks for stored settings first and reads the completion flag only when none is found, so one
 * stored key is enough to skip the wizard.
 */
#include "shell/OnboardingCheck.h"

#include "core/settings/AppSettings.h"
#include "platform/preferences/Preferences.h"

namespace OnboardingCheck {

const QStringList &existingUserKeys()
{
    static const QStringList keys{
        QStringLiteral("com.quillora.targetLanguageCode"),
        QStringLiteral("com.quillora.sourceLanguageCode"),
        QStringLiteral("com.quillora.translationProviderName"),
        QStringLiteral("com.quillora.ocrTextPreprocessing"),
    };
    return keys;
}

bool isNeeded()
{
    for (const QString &key : existingUserKeys()) {
        if (Preferences::contains(key)) {
            // The first key found ends the loop, so the flag is written at most once per call.
            AppSettings::shared().setHasCompletedOnboarding(true);
            return false;
        }
    }
    return !AppSettings::shared().hasCompletedOnboarding();
}

} // namespace OnboardingCheck
