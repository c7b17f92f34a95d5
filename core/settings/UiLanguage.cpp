/*
 * Chooses between the English and Korean interface texts by one preference. The message helpers go
 * through localized(), which asks usesKorean() each time, and add the detail after the chosen
 * prefix as it was given, untranslated.
 */
#include "core/settings/UiLanguage.h"

#include "platform/preferences/Preferences.h"

QString currentAppLanguageCode()
{
    // Returns the stored text whatever it is: with "fr" stored this gives "fr", while usesKorean()
    // is false and the texts are English.
    return Preferences::text(QStringLiteral("com.quillora.appLanguage")).value_or(QStringLiteral("en"));
}

bool usesKorean()
{
    // Only a text "ko": a byte array or a list holding it is some other program's value.
    return Preferences::plainText(QStringLiteral("com.quillora.appLanguage")) == QLatin1String("ko");
}

QString localized(const QString &english, const QString &korean)
{
    return usesKorean() ? korean : english;
}

QString captureErrorMessage(const QString &detail)
{
    return localized(QStringLiteral("Capture error: "), QStringLiteral("캡처 오류: ")) + detail;
}

QString textRecognitionFailedMessage(const QString &detail)
{
    return localized(QStringLiteral("Text recognition failed: "), QStringLiteral("텍스트 인식 실패: ")) + detail;
}

QString translationFailedMessage(const QString &detail)
{
    return localized(QStringLiteral("Translation failed: "), QStringLiteral("번역 실패: ")) + detail;
}
