/*
 * Keeps the table of translation languages and derives a default target language from a locale.
 * The locale is first cut down to a bare language code, which is then looked up in the table.
 * Chinese needs a rule of its own, because the table lists it only under its two script codes
 * while a locale's code is plain "zh".
 */
#include "core/settings/SupportedLanguage.h"


namespace {

// The locale's language code, "en" when it has none.
QString languageCodeOf(const QLocale &locale)
{
    const QLocale::Language language = locale.language();
    if (language == QLocale::C || language == QLocale::AnyLanguage)
        return QStringLiteral("en");
    const QString code = QLocale::languageToCode(language);
    return code.isEmpty() ? QStringLiteral("en") : code;
}

// The comparison is exact, so "zh" is not found although "zh-Hans" and "zh-Hant" are.
bool isTableCode(const QString &code)
{
    for (const SupportedLanguage &language : supportedLanguages()) {
        if (language.code == code)
            return true;
    }
    return false;
}

} // namespace

const QList<SupportedLanguage> &supportedLanguages()
{
    // The codes serve as keys elsewhere: fontPreviewSampleText() looks its sentences up by the
    // same spelling, so a code changed here must change there too.
    static const QList<SupportedLanguage> table = {
        {QStringLiteral("ko"), QStringLiteral("한국어")},
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("ja"), QStringLiteral("日本語")},
        {QStringLiteral("zh-Hans"), QStringLiteral("中文(简体)")},
        {QStringLiteral("zh-Hant"), QStringLiteral("中文(繁體)")},
        {QStringLiteral("fr"), QStringLiteral("Français")},
        {QStringLiteral("de"), QStringLiteral("Deutsch")},
        {QStringLiteral("es"), QStringLiteral("Español")},
        {QStringLiteral("pt"), QStringLiteral("Português")},
        {QStringLiteral("it"), QStringLiteral("Italiano")},
        {QStringLiteral("ru"), QStringLiteral("Русский")},
        {QStringLiteral("ar"), QStringLiteral("العربية")},
        {QStringLiteral("nl"), QStringLiteral("Nederlands")},
        {QStringLiteral("hi"), QStringLiteral("हिन्दी")},
        {QStringLiteral("id"), QStringLiteral("Bahasa Indonesia")},
        {QStringLiteral("pl"), QStringLiteral("Polski")},
        {QStringLiteral("th"), QStringLiteral("ไทย")},
        {QStringLiteral("tr"), QStringLiteral("Türkçe")},
        {QStringLiteral("uk"), QStringLiteral("Українська")},
        {QStringLiteral("vi"), QStringLiteral("Tiếng Việt")},
    };
    return table;
}

QString defaultTargetLanguageCodeFor(const QLocale &locale)
{
    const QString code = languageCodeOf(locale);
    // English is answered before the table is asked. It is a table code itself, so the lookup
    // below would make English the target for an English system.
    if (code == QLatin1String("en"))
        return QStringLiteral("ko");
    if (isTableCode(code))
        return code;
    if (code == QLatin1String("zh"))
        return locale.script() == QLocale::TraditionalChineseScript ? QStringLiteral("zh-Hant")
                                                                    : QStringLiteral("zh-Hans");
    // A language outside the table, such as Swedish, gets the same target as English.
    return QStringLiteral("ko");
}

bool languageIsSupportedFor(const QLocale &locale)
{
    const QString code = languageCodeOf(locale);
    if (code == QLatin1String("en"))
        return false;
    // The lookup below would miss the bare "zh", so Chinese is answered first, whatever its
    // script.
    if (code == QLatin1String("zh"))
        return true;
    return isTableCode(code);
}

QString defaultTargetLanguageCode()
{
    static const QString code = defaultTargetLanguageCodeFor(QLocale::system());
    return code;
}

bool systemLanguageIsSupported()
{
    return languageIsSupportedFor(QLocale::system());
}
