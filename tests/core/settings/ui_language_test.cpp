/*
 * Checks that the stored interface language picks the wording of messages: Korean for the exact
 * string "ko", English for the other values tried. The message builders take no language argument,
 * so each test first writes or clears the preference and then calls them. That preference is state
 * shared by the tests, and each one clears it at its end.
 */
#include "TestSupport.h"
#include "core/settings/UiLanguage.h"
#include "platform/preferences/Preferences.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace {

// An empty `stored` means the preference is removed, which is a different case from storing an
// empty text.
struct Case {
    std::optional<QString> stored;
    bool korean;
    const char *why;
};

} // namespace

TEST(UiLanguage, KoreanOnlyForExactlyKo)
{
    const Case cases[] = {
        {std::nullopt, false, "absent counts as en"},
        {QStringLiteral("en"), false, "en"},
        {QStringLiteral("ko"), true, "exactly ko"},
        {QStringLiteral("KO"), false, "case-sensitive"},
        {QStringLiteral("ko-KR"), false, "a region is another value"},
        {QStringLiteral("kor"), false, "three-letter code"},
        {QStringLiteral(" ko"), false, "no trimming"},
        {QStringLiteral(""), false, "empty text"},
    };
    for (const Case &c : cases) {
        if (c.stored)
            testsupport::setAppLanguage(*c.stored);
        else
            testsupport::clearAppLanguage();
        EXPECT_EQ(usesKorean(), c.korean) << c.why;
        EXPECT_EQ(captureErrorMessage(QStringLiteral("d")), c.korean ? QStringLiteral("캡처 오류: d") : "Capture error: d")
            << c.why;
        // The code comes back as stored even where the messages are English: "KO" stays "KO" and
        // empty text stays empty. An absent value becomes "en".
        EXPECT_EQ(currentAppLanguageCode(), c.stored.value_or(QStringLiteral("en"))) << c.why;
    }
    testsupport::setAppLanguage(QStringLiteral("ja"));
    EXPECT_EQ(currentAppLanguageCode(), "ja");

    // Values of other types that read as "ko" once converted.
    const std::pair<QVariant, const char *> others[] = {
        {QVariant(QByteArrayLiteral("ko")), "a byte array"},
        {QVariant(QStringList{QStringLiteral("ko")}), "a one-element list"},
        {QVariant(QVariantList{QStringLiteral("ko")}), "a one-element variant list"},
    };
    for (const auto &[value, why] : others) {
        // Written through Preferences directly, so that the value keeps its own QVariant type.
        Preferences::setValue(QStringLiteral("com.quillora.appLanguage"), value);
        EXPECT_FALSE(usesKorean()) << why;
        EXPECT_EQ(captureErrorMessage(QStringLiteral("d")), "Capture error: d") << why;
    }
    testsupport::clearAppLanguage();
}

TEST(UiLanguage, BuildersKeepTheirDetailUnchanged)
{
    testsupport::clearAppLanguage();
    // The detail is appended as it comes: a null one leaves the prefix with its trailing blank.
    EXPECT_EQ(translationFailedMessage(QString()), "Translation failed: ");
    EXPECT_EQ(textRecognitionFailedMessage(QStringLiteral(" x\n")), "Text recognition failed:  x\n");
    testsupport::setAppLanguage(QStringLiteral("ko"));
    EXPECT_EQ(translationFailedMessage(QStringLiteral("e")), "번역 실패: e");
    EXPECT_EQ(textRecognitionFailedMessage(QString()), "텍스트 인식 실패: ");
    testsupport::clearAppLanguage();
}
