#pragma once

#include <QStringList>

// Whether the first-run wizard has to be shown at launch. A user who already has one of the existing-user
// settings stored counts as having completed it: that marks onboarding as done (and nothing is shown).
namespace OnboardingCheck {

// "com.quillora.targetLanguageCode", "com.quillora.sourceLanguageCode", "com.quillora.translationProviderName",
// "com.quillora.ocrTextPreprocessing", in the order they are looked up.
const QStringList &existingUserKeys();

// Applies the existing-user rule, then answers whether onboarding is still to be done.
bool isNeeded();

} // namespace OnboardingCheck
