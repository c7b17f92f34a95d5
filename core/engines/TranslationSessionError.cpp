/*
 * Builds the two failures and their texts, which are plain English whatever the interface
 * language.
 */
#include "core/engines/TranslationSessionError.h"

TranslationSessionError TranslationSessionError::pairNotInstalled(const QString &source, const QString &target)
{
    return TranslationSessionError(Kind::PairNotInstalled, source, target);
}

TranslationSessionError TranslationSessionError::detectionFailed()
{
    // No languages belong to this kind, so both fields stay empty.
    return TranslationSessionError(Kind::DetectionFailed, QString(), QString());
}

QString TranslationSessionError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::PairNotInstalled:
        // Both values go into one arg() call, which fills the markers in a single pass: a "%2"
        // inside the source is not replaced by the target.
        return QStringLiteral("No on-device translation data is installed for %1 to %2.").arg(m_source, m_target);
    case Kind::DetectionFailed:
        return QStringLiteral("The language of the text could not be detected.");
    }
    return QString();
}

QString TranslationSessionError::debugDescription() const
{
    switch (m_kind) {
    case Kind::PairNotInstalled:
        return QStringLiteral("TranslationSessionError.pairNotInstalled(%1, %2)").arg(m_source, m_target);
    case Kind::DetectionFailed:
        return QStringLiteral("TranslationSessionError.detectionFailed");
    }
    return QString();
}
