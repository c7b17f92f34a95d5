#include "core/engines/TranslationError.h"

#include "core/settings/UiLanguage.h"

TranslationError TranslationError::translationFailed(const QString &detail)
{
    return TranslationError(Kind::TranslationFailed, detail);
}

TranslationError TranslationError::autoDetectFailed(const QString &detail)
{
    return TranslationError(Kind::AutoDetectFailed, detail);
}

TranslationError TranslationError::languageNotSupported()
{
    return TranslationError(Kind::LanguageNotSupported, QString());
}

TranslationError TranslationError::apiKeyMissing()
{
    return TranslationError(Kind::ApiKeyMissing, QString());
}

// There is no quota kind: a caller that switches on kind() sees TranslationFailed, and only the
// detail tells this case apart.
TranslationError TranslationError::quotaExceeded()
{
    return translationFailed(localized(QStringLiteral("API quota exceeded. Please check your plan."),
                                       QStringLiteral("API 사용량을 초과했습니다. 요금제를 확인해주세요.")));
}

TranslationError TranslationError::unreachable(const QString &engineName, const QString &reason)
{
    const QString text = localized(QStringLiteral("Could not reach %1 (%2)."),
                                   QStringLiteral("%1에 연결할 수 없습니다 (%2)."));
    return translationFailed(text.arg(engineName, reason));
}

QString TranslationError::autoDetectMessage()
{
    return localized(
        QStringLiteral("Could not detect the source language.\nFor short text, try setting the source language in Settings."),
        QStringLiteral("원문 언어를 감지하지 못했습니다.\n짧은 텍스트의 경우, 설정에서 원문 언어를 지정해 보세요."));
}

QString TranslationError::languagePairMessage()
{
    return localized(QStringLiteral("This language pair is not supported."),
                     QStringLiteral("이 언어 조합은 지원되지 않습니다."));
}

QString TranslationError::localizedDescription() const
{
    // No default branch, so a compiler can warn when a new Kind has no text here; a value outside
    // the enum gives an empty text.
    switch (m_kind) {
    case Kind::TranslationFailed:
        return translationFailedMessage(m_detail);
    // The stored detail is left out of this sentence; debugDescription still shows it.
    case Kind::AutoDetectFailed:
        return autoDetectMessage();
    case Kind::LanguageNotSupported:
        return languagePairMessage();
    case Kind::ApiKeyMissing:
        return localized(QStringLiteral("API key is invalid. Please check your key."),
                         QStringLiteral("API 키가 유효하지 않습니다. 키를 확인해주세요."));
    }
    return QString();
}

// The wording is not localized and the detail goes in as stored: autoDetectFailed with "x" gives
// TranslationError.autoDetectFailed(x).
QString TranslationError::debugDescription() const
{
    switch (m_kind) {
    case Kind::TranslationFailed:
        return QStringLiteral("TranslationError.translationFailed(%1)").arg(m_detail);
    case Kind::AutoDetectFailed:
        return QStringLiteral("TranslationError.autoDetectFailed(%1)").arg(m_detail);
    case Kind::LanguageNotSupported:
        return QStringLiteral("TranslationError.languageNotSupported");
    case Kind::ApiKeyMissing:
        return QStringLiteral("TranslationError.apiKeyMissing");
    }
    return QString();
}
