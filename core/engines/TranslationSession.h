#pragma once

#include "async/Async.h"
#include "core/settings/Language.h"

#include <QPointer>
#include <QString>

#include <optional>

class ApertiumTranslator;

// One on-device translation session: a language pair served by Apertium. With no source language, the
// source is detected from each text (libcld2); a text whose language is not reliably one of our languages
// fails with TranslationSessionError::detectionFailed. A pair with no installed mode fails with
// TranslationSessionError::pairNotInstalled; a text whose source is the target comes back unchanged.
class TranslationSession {
public:
    TranslationSession(std::optional<Language> source, Language target, ApertiumTranslator *translator,
                       QString dataDirectory);

    const std::optional<Language> &source() const { return m_source; }
    const Language &target() const { return m_target; }

    Async<QString> translate(const QString &text) const;

    // The code of our language table for a language value ("zh" with script Hant -> "zh-Hant"), or an empty
    // text when it is not one of ours.
    static QString tableCode(const Language &language);
    // The table code of a text's language, or none when it cannot be detected reliably.
    static std::optional<QString> detectTableCode(const QString &text);

private:
    std::optional<Language> m_source;
    Language m_target;
    QPointer<ApertiumTranslator> m_translator;
    QString m_dataDirectory;
};
