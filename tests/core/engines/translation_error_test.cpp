/*
 * Checks the text that translation and recognition errors show the user, in English and in Korean.
 * The first test keeps one set of error values and asks each for its text as the application
 * language changes, which shows that the text is looked up when asked for. The second shows the
 * exception: the quota error carries a detail that is already finished text when the error is
 * made, so one message can mix two languages. Both tests change the shared application language
 * and clear it before they end.
 */
#include "TestSupport.h"
#include "core/engines/TranslationError.h"
#include "core/recognition/OCRError.h"

#include <gtest/gtest.h>

TEST(TranslationError, DescriptionsInBothLanguages)
{
    struct Case {
        Error error;
        QString english;
        QString korean;
    };
    // The two autoDetectFailed rows differ only in their detail and expect one text, so that
    // detail is not shown. An empty detail leaves the prefix with its colon and trailing space.
    const Case cases[] = {
        {TranslationError::translationFailed(QStringLiteral("Invalid response")), QStringLiteral("Translation failed: Invalid response"),
         QStringLiteral("번역 실패: Invalid response")},
        {TranslationError::translationFailed(QString()), QStringLiteral("Translation failed: "), QStringLiteral("번역 실패: ")},
        {TranslationError::autoDetectFailed(QStringLiteral("one")),
         QStringLiteral("Could not detect the source language.\nFor short text, try setting the source language in Settings."),
         QStringLiteral("원문 언어를 감지하지 못했습니다.\n짧은 텍스트의 경우, 설정에서 원문 언어를 지정해 보세요.")},
        {TranslationError::autoDetectFailed(QStringLiteral("another detail")),
         QStringLiteral("Could not detect the source language.\nFor short text, try setting the source language in Settings."),
         QStringLiteral("원문 언어를 감지하지 못했습니다.\n짧은 텍스트의 경우, 설정에서 원문 언어를 지정해 보세요.")},
        {TranslationError::languageNotSupported(), QStringLiteral("This language pair is not supported."),
         QStringLiteral("이 언어 조합은 지원되지 않습니다.")},
        {TranslationError::apiKeyMissing(), QStringLiteral("API key is invalid. Please check your key."),
         QStringLiteral("API 키가 유효하지 않습니다. 키를 확인해주세요.")},
        {OCRError::noTextFound(), QStringLiteral("No text found in the selected area."),
         QStringLiteral("선택한 영역에서 텍스트를 찾을 수 없습니다.")},
        {OCRError::recognitionFailed(QStringLiteral("x")), QStringLiteral("Text recognition failed: x"),
         QStringLiteral("텍스트 인식 실패: x")},
    };
    for (const Case &c : cases) {
        // The same error value describes itself anew in the language current when asked.
        testsupport::clearAppLanguage();
        EXPECT_EQ(c.error.localizedDescription(), c.english);
        testsupport::setAppLanguage(QStringLiteral("ko"));
        EXPECT_EQ(c.error.localizedDescription(), c.korean);
        // Only the plain code "ko" gives Korean here; the regional form "ko-KR" gives English.
        testsupport::setAppLanguage(QStringLiteral("ko-KR"));
        EXPECT_EQ(c.error.localizedDescription(), c.english);
    }
    testsupport::clearAppLanguage();
}

TEST(TranslationError, QuotaDetailKeepsTheLanguageOfTheMomentItWasRaised)
{
    testsupport::setAppLanguage(QStringLiteral("ko"));
    const Error quota = TranslationError::quotaExceeded();
    testsupport::clearAppLanguage();
    // The prefix follows the language at the time of asking, English, while the detail stays in
    // the Korean of its creation.
    EXPECT_EQ(quota.localizedDescription(), "Translation failed: API 사용량을 초과했습니다. 요금제를 확인해주세요.");
    const Error english = TranslationError::quotaExceeded();
    // The same check the other way round: an English detail ends up behind a Korean prefix.
    testsupport::setAppLanguage(QStringLiteral("ko"));
    EXPECT_EQ(english.localizedDescription(), "번역 실패: API quota exceeded. Please check your plan.");
    testsupport::clearAppLanguage();
}
