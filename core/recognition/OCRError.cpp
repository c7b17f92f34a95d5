/*
 * Builds the two recognition errors and words them for the user and for the log. The user's text
 * is composed when asked for, not when the error is created, so it follows the interface language
 * of that moment.
 */
#include "core/recognition/OCRError.h"

#include "core/settings/UiLanguage.h"

OCRError OCRError::recognitionFailed(const QString &detail)
{
    return OCRError(Kind::RecognitionFailed, detail);
}

OCRError OCRError::noTextFound()
{
    return OCRError(Kind::NoTextFound, QString());
}

QString OCRError::noTextFoundMessage()
{
    return currentAppLanguageCode() == QLatin1String("ko") ? QStringLiteral("선택한 영역에서 텍스트를 찾을 수 없습니다.")
                                                           : QStringLiteral("No text found in the selected area.");
}

QString OCRError::localizedDescription() const
{
    // Every kind other than RecognitionFailed gets the no-text wording, here and in
    // debugDescription, so a new kind needs its own branch in both.
    return m_kind == Kind::RecognitionFailed ? textRecognitionFailedMessage(m_detail) : noTextFoundMessage();
}

QString OCRError::debugDescription() const
{
    return m_kind == Kind::RecognitionFailed ? QStringLiteral("OCRError.recognitionFailed(%1)").arg(m_detail)
                                             : QStringLiteral("OCRError.noTextFound");
}
