/*
 * Tells whether a language or a pair can be translated now, could be after installing a known
 * package, or not at all. The installed Apertium modes are asked first and win over the fixed
 * table, so a pair outside the table still counts once its mode is present.
 */
#include "core/languagepacks/LanguageAvailability.h"

#include "core/settings/SupportedLanguage.h"
#include "platform/apertium/ApertiumModeTable.h"

const QList<LanguageAvailability::PairPackage> &LanguageAvailability::packages()
{
    static const QList<PairPackage> table = {
        {QStringLiteral("en"), QStringLiteral("es"), QStringLiteral("apertium-eng-spa")},
        {QStringLiteral("fr"), QStringLiteral("es"), QStringLiteral("apertium-fr-es")},
        {QStringLiteral("es"), QStringLiteral("pt"), QStringLiteral("apertium-es-pt")},
        {QStringLiteral("es"), QStringLiteral("it"), QStringLiteral("apertium-spa-ita")},
    };
    return table;
}

std::optional<QString> LanguageAvailability::packageFor(const QString &code)
{
    // The first matching row wins, so the table's order matters: "es" stands in all four rows and
    // gives "apertium-eng-spa", while "pt" gives "apertium-es-pt".
    for (const PairPackage &entry : packages())
        if (entry.first == code || entry.second == code)
            return entry.package;
    return std::nullopt;
}

QString LanguageAvailability::dataDirectory() const
{
    return ApertiumModeTable::dataDirectory();
}

QSet<QString> LanguageAvailability::installedModes() const
{
    return ApertiumModeTable::installedModes(dataDirectory());
}

LanguageAvailability::Status LanguageAvailability::status(const QString &from, const QString &to) const
{
    if (ApertiumModeTable::modeFor(installedModes(), from, to))
        return Status::Installed;
    // Each pair is listed once and matched in both directions: "es" to "en" finds the first row.
    // Rows are not chained, so "en" to "pt" is unsupported unless a mode for it is installed.
    for (const PairPackage &entry : packages())
        if ((entry.first == from && entry.second == to) || (entry.first == to && entry.second == from))
            return Status::Supported;
    return Status::Unsupported;
}

LanguageAvailability::Status LanguageAvailability::languageStatus(const QString &code,
                                                                  const QSet<QString> &installedModes)
{
    // One installed partner among the supported languages is enough. The caller passes the modes
    // in, so one set can serve a whole run of languages.
    for (const SupportedLanguage &other : supportedLanguages())
        if (other.code != code && ApertiumModeTable::pairsInstalled(installedModes, code, other.code))
            return Status::Installed;
    return packageFor(code) ? Status::Supported : Status::Unsupported;
}
