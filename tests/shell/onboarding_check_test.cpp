// The first-run check of the launch sequence and its existing-user rule.
#include "TestSupport.h"
#include "platform/preferences/Preferences.h"
#include "shell/OnboardingCheck.h"

#include <gtest/gtest.h>

namespace {

// The flag that isNeeded() reads and, for an existing user, also writes.
const QString kCompleted = QStringLiteral("com.quillora.hasCompletedOnboarding");

// Removes everything the cases store. The app language is not among the existing-user keys, so it
// needs a line of its own.
void clearAll()
{
    for (const QString &key : OnboardingCheck::existingUserKeys())
        Preferences::remove(key);
    Preferences::remove(kCompleted);
    Preferences::remove(QStringLiteral("com.quillora.appLanguage"));
}

TEST(OnboardingCheck, AnyExistingUserSettingCountsAsCompleted)
{
    // One stored setting per case. An empty key stands for a first run and stores nothing.
    struct Case {
        QString key;
        QString value;
        bool needed;
        const char *why;
    };
    const Case cases[] = {
        {QString(), QString(), true, "a first run: nothing stored"},
        {QStringLiteral("com.quillora.targetLanguageCode"), QStringLiteral("ja"), false, "only a target language"},
        {QStringLiteral("com.quillora.sourceLanguageCode"), QStringLiteral("auto"), false, "a source language"},
        {QStringLiteral("com.quillora.translationProviderName"), QStringLiteral("DeepL"), false, "an engine"},
        {QStringLiteral("com.quillora.ocrTextPreprocessing"), QStringLiteral("false"), false, "the preprocessing flag"},
        {QStringLiteral("com.quillora.appLanguage"), QStringLiteral("ko"), true, "not one of the four"},
        {kCompleted, QStringLiteral("true"), false, "finished the wizard before"},
        {kCompleted, QStringLiteral("false"), true, "closed the wizard without finishing"},
    };
    for (const Case &c : cases) {
        // Needed before each case: the check may have written the completed flag in the one
        // before, and "not needed" would then carry over.
        clearAll();
        if (!c.key.isEmpty())
            Preferences::setText(c.key, c.value);
        // Comes before the checks on the stored flag, because this call is what writes it.
        EXPECT_EQ(OnboardingCheck::isNeeded(), c.needed) << c.why;
        // The two cases that store the flag itself and the language case are left out, as they are
        // not existing-user settings.
        const bool existingUser = OnboardingCheck::existingUserKeys().contains(c.key);
        if (existingUser) {
            EXPECT_EQ(Preferences::text(kCompleted).value_or(QString()), QStringLiteral("true"))
                << c.why << ": marked as done at this launch";
        }
        if (c.key.isEmpty()) {
            EXPECT_FALSE(Preferences::contains(kCompleted)) << c.why << ": nothing is written";
        }
    }
    // Leaves no stored preference behind for other tests in the same process.
    clearAll();
}

} // namespace
