#pragma once

#include "async/Error.h"

// The engines' own failures. Descriptions follow the interface language at the moment they are asked for.
class TranslationError final : public ErrorBase {
public:
    enum class Kind { TranslationFailed, AutoDetectFailed, LanguageNotSupported, ApiKeyMissing };

    static TranslationError translationFailed(const QString &detail);
    static TranslationError autoDetectFailed(const QString &detail);
    static TranslationError languageNotSupported();
    static TranslationError apiKeyMissing();
    // translationFailed with the quota text of the interface language current now.
    static TranslationError quotaExceeded();
    // translationFailed saying, in the interface language current now, that the engine's service could not be
    // reached, with the system's reason: "Could not reach DeepL (Connection refused)."
    static TranslationError unreachable(const QString &engineName, const QString &reason);

    Kind kind() const { return m_kind; }
    const QString &detail() const { return m_detail; }

    QString localizedDescription() const override;
    QString debugDescription() const override;

    static QString autoDetectMessage();     // in the current interface language
    static QString languagePairMessage();   // in the current interface language

private:
    TranslationError(Kind kind, QString detail) : m_kind(kind), m_detail(std::move(detail)) {}
    Kind m_kind;
    QString m_detail;
};
