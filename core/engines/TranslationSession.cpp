/*
 * Translates a text for one language pair in a fixed order: find the source's table code, find the
 * target's, compare them, look up the installed Apertium mode, then start the translator. The
 * first step that fails ends the request with a rejected result. Configured and detected languages
 * both pass through tableCode, so their codes can be compared as plain text.
 */
#include "core/engines/TranslationSession.h"

#include "core/engines/TranslationSessionError.h"
#include "core/settings/SupportedLanguage.h"
#include "platform/apertium/ApertiumModeTable.h"
#include "platform/apertium/ApertiumTranslator.h"
#include "platform/cld2/Cld2LanguageDetector.h"

TranslationSession::TranslationSession(std::optional<Language> source, Language target,
                                       ApertiumTranslator *translator, QString dataDirectory)
    : m_source(std::move(source)), m_target(std::move(target)), m_translator(translator),
      m_dataDirectory(std::move(dataDirectory))
{
}

QString TranslationSession::tableCode(const Language &language)
{
    QString code = language.languageCode();
    // Chinese is split by script, and the region counts only when no script is given: zh-TW
    // becomes zh-Hant, while zh-Hans-TW and plain zh become zh-Hans.
    if (code == QLatin1String("zh")) {
        const QString &region = language.region();
        const bool traditional = language.script() == QLatin1String("Hant") ||
                                 (language.script().isEmpty() &&
                                  (region == QLatin1String("TW") || region == QLatin1String("HK") ||
                                   region == QLatin1String("MO")));
        code = traditional ? QStringLiteral("zh-Hant") : QStringLiteral("zh-Hans");
    }
    for (const SupportedLanguage &entry : supportedLanguages())
        if (entry.code == code)
            return code;
    return QString();
}

std::optional<QString> TranslationSession::detectTableCode(const QString &text)
{
    const std::optional<QString> detected = Cld2LanguageDetector::detect(text);
    if (!detected)
        return std::nullopt;
    // The detector's identifier may name a language outside the table; that counts as not
    // detected.
    const QString code = tableCode(Language::fromIdentifier(*detected));
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

Async<QString> TranslationSession::translate(const QString &text) const
{
    QString from;
    if (m_source) {
        from = tableCode(*m_source);
        if (from.isEmpty())
            return Async<QString>::rejected(
                TranslationSessionError::pairNotInstalled(m_source->identifier(), m_target.identifier()));
    } else {
        const std::optional<QString> detected = detectTableCode(text);
        if (!detected)
            return Async<QString>::rejected(TranslationSessionError::detectionFailed());
        from = *detected;
    }
    const QString to = tableCode(m_target);
    if (to.isEmpty())
        return Async<QString>::rejected(TranslationSessionError::pairNotInstalled(from, m_target.identifier()));
    // Checked before the mode lookup, so equal codes need no installed data: from zh-TW to zh-HK
    // both codes are zh-Hant and the text comes back.
    if (from == to)
        return Async<QString>::resolved(text);

    const std::optional<QString> mode =
        ApertiumModeTable::modeFor(ApertiumModeTable::installedModes(m_dataDirectory), from, to);
    if (!mode)
        return Async<QString>::rejected(TranslationSessionError::pairNotInstalled(from, to));
    // The QPointer turns null when the translator is destroyed, which can happen while a session
    // is still held.
    if (!m_translator)
        return Async<QString>::rejected(
            PlatformError(QStringLiteral("Apertium"), QStringLiteral("The on-device translation is not running.")));
    return m_translator->translateSentences(m_dataDirectory, *mode, text);
}
