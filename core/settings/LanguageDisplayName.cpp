/*
 * Asks ICU for the name of a language, written in the language of the system locale. Both public
 * functions end in the same helper and differ in the tag they hand it: one passes the shortest
 * identifier, the other keeps the script and region it was given.
 */
#include "core/settings/LanguageDisplayName.h"

#include <QLocale>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <string>

namespace {

QString displayNameOf(const std::string &identifier)
{
    const std::string system = QLocale::system().bcp47Name().toStdString();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(identifier, status);
    if (U_FAILURE(status))
        return QString();
    status = U_ZERO_ERROR;
    icu::Locale display = icu::Locale::forLanguageTag(system, status);
    // A system locale that ICU cannot read as a tag gives English names instead of none.
    if (U_FAILURE(status))
        display = icu::Locale::getEnglish();
    icu::UnicodeString name;
    locale.getDisplayName(display, name);
    std::string utf8;
    name.toUTF8String(utf8);
    const QString result = QString::fromStdString(utf8);
    // ICU echoes the code when it has no name for the language.
    if (result.isEmpty() || result == QString::fromLatin1(locale.getLanguage()))
        return QString();
    return result;
}

} // namespace

QString languageDisplayName(const Language &language)
{
    if (!language.isValid())
        return QString();
    return displayNameOf(language.minimalIdentifier().toStdString());
}

// The text is parsed first, so "zh_hant" and "zh-Hant" ask for the same name.
QString identifierDisplayName(const QString &identifier)
{
    const Language language = Language::fromIdentifier(identifier);
    if (!language.isValid())
        return QString();
    return displayNameOf(language.identifier().toStdString());
}
