#pragma once

#include <QList>
#include <QLocale>
#include <QString>

// One of the translation languages every picker offers: `code` is what the settings store and the engines get,
// `name` is the language's name in that language.
struct SupportedLanguage {
    QString code;
    QString name;

    bool operator==(const SupportedLanguage &other) const = default;
};

// The 20 translation languages, in the order of every picker. A source picker puts "Auto Detect" (code "auto")
// in front; that entry is not part of the table.
const QList<SupportedLanguage> &supportedLanguages();

// The target language when none is stored, from the system locale's language; worked out once per run.
QString defaultTargetLanguageCode();
// Whether the system language is one of the table's (a Chinese system always is); worked out at each call.
bool systemLanguageIsSupported();

// The two rules above for a given locale. A locale without a language (the C locale) counts as English; Chinese
// takes the script Qt infers for the locale (zh_TW and zh_HK are "Hant").
QString defaultTargetLanguageCodeFor(const QLocale &locale);
bool languageIsSupportedFor(const QLocale &locale);
