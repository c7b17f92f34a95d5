/*
 * Splits a language identifier into code, script and region, settling the letter case of each, and
 * joins the parts back with hyphens. The shortest form comes from ICU, whose locale IDs use
 * underscores, so the separators are swapped on the way in and back on the way out.
 */
#include "core/settings/Language.h"

#include <QStringList>

#include <unicode/uloc.h>

Language Language::fromIdentifier(const QString &identifier)
{
    Language language;
    const QStringList parts = QString(identifier).replace(QLatin1Char('_'), QLatin1Char('-')).split(QLatin1Char('-'));
    if (parts.isEmpty() || parts.first().isEmpty())
        return language;
    language.m_code = parts.first().toLower();
    // A part is told by its length and taken only while its slot is free: "ZH_hant_tw" gives "zh",
    // "Hant" and "TW". A script must come before the region; parts that fit neither are dropped.
    for (int i = 1; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        if (part.size() == 4 && language.m_script.isEmpty() && language.m_region.isEmpty())
            language.m_script = part.left(1).toUpper() + part.mid(1).toLower();
        else if ((part.size() == 2 || (part.size() == 3 && part.at(0).isDigit())) && language.m_region.isEmpty())
            language.m_region = part.toUpper();
    }
    return language;
}

QString Language::identifier() const
{
    QString id = m_code;
    if (!m_script.isEmpty())
        id += QLatin1Char('-') + m_script;
    if (!m_region.isEmpty())
        id += QLatin1Char('-') + m_region;
    return id;
}

QString Language::minimalIdentifier() const
{
    if (!isValid())
        return QString();
    const QByteArray in = identifier().replace(QLatin1Char('-'), QLatin1Char('_')).toLatin1();
    char out[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_minimizeSubtags(in.constData(), out, sizeof out, &status);
    // A failure in ICU gives the full identifier, so a valid language never ends up with an empty
    // text here.
    if (U_FAILURE(status))
        return identifier();
    return QString::fromLatin1(out).replace(QLatin1Char('_'), QLatin1Char('-'));
}
