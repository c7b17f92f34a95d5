/*
 * Maps language codes to the names of installed Apertium modes. The usual path is to take the data
 * folder, list its modes once, and pass that set to the lookups, which then need no disk access.
 * The set is a snapshot, so modes installed later appear only after a new listing.
 */
#include "platform/apertium/ApertiumModeTable.h"

#include "platform/preferences/Preferences.h"

#include <QDir>
#include <QHash>

namespace {

// Unused places in `forms` are null. The order matters: `modeFor` tries earlier forms first.
struct Entry {
    const char *code;
    const char *forms[3];
};

// Two-letter code first, then the three-letter one Apertium uses for newer pairs.
const Entry kTable[] = {
    {"ko", {"ko", "kor", nullptr}},        {"en", {"en", "eng", nullptr}},
    {"ja", {"ja", "jpn", nullptr}},        {"zh-Hans", {"zh", "zho", "cmn"}},
    {"zh-Hant", {"zh_Hant", "zho_Hant", nullptr}}, {"fr", {"fr", "fra", nullptr}},
    {"de", {"de", "deu", nullptr}},        {"es", {"es", "spa", nullptr}},
    {"pt", {"pt", "por", nullptr}},        {"it", {"it", "ita", nullptr}},
    {"ru", {"ru", "rus", nullptr}},        {"ar", {"ar", "ara", nullptr}},
    {"nl", {"nl", "nld", nullptr}},        {"hi", {"hi", "hin", nullptr}},
    {"id", {"id", "ind", nullptr}},        {"pl", {"pl", "pol", nullptr}},
    {"th", {"th", "tha", nullptr}},        {"tr", {"tr", "tur", nullptr}},
    {"uk", {"uk", "ukr", nullptr}},        {"vi", {"vi", "vie", nullptr}},
};

// Modes whose packaged data cannot translate: Debian 12's apertium-rus-ukr (0.2.1) ships tagger models that
// crash apertium-tagger in both directions, and `apertium` then answers nothing with exit status 0.
const char *const kUnusableModes[] = {"rus-ukr", "ukr-rus"};

} // namespace

QString ApertiumModeTable::defaultDataDirectory()
{
    return QStringLiteral("/usr/share/apertium");
}

QString ApertiumModeTable::dataDirectoryKey()
{
    return QStringLiteral("com.quillora.apertiumDataPath");
}

QString ApertiumModeTable::dataDirectory()
{
    const std::optional<QString> stored = Preferences::text(dataDirectoryKey());
    // The stored folder is not checked for existence; a wrong one simply yields no modes in
    // `installedModes`.
    if (!stored || stored->isEmpty())
        return defaultDataDirectory();
    return *stored;
}

const QStringList &ApertiumModeTable::languageCodes()
{
    static const QStringList codes = [] {
        QStringList list;
        for (const Entry &entry : kTable)
            list << QString::fromLatin1(entry.code);
        return list;
    }();
    return codes;
}

QStringList ApertiumModeTable::codeForms(const QString &languageCode)
{
    for (const Entry &entry : kTable) {
        // The match is exact and case-sensitive: "zh-Hans" is found, but "zh" is only a form and
        // gives an empty list.
        if (languageCode != QLatin1String(entry.code))
            continue;
        QStringList forms;
        for (const char *form : entry.forms)
            if (form)
                forms << QString::fromLatin1(form);
        return forms;
    }
    return {};
}

QSet<QString> ApertiumModeTable::installedModes(const QString &dataDirectory)
{
    QSet<QString> modes;
    // With an empty folder the path below would become "/modes" at the root of the file system.
    if (dataDirectory.isEmpty())
        return modes;
    const QDir dir(dataDirectory + QStringLiteral("/modes"));
    const QStringList files = dir.entryList({QStringLiteral("*.mode")}, QDir::Files | QDir::Readable);
    // Five characters are the length of ".mode": "eng-spa.mode" becomes "eng-spa".
    for (const QString &file : files)
        modes.insert(file.chopped(5));
    // Removed here so that neither `modeFor` nor `pairsInstalled` can offer them, even though
    // their files exist.
    for (const char *unusable : kUnusableModes)
        modes.remove(QString::fromLatin1(unusable));
    return modes;
}

std::optional<QString> ApertiumModeTable::modeFor(const QSet<QString> &installed, const QString &from,
                                                  const QString &to)
{
    const QStringList fromForms = codeForms(from);
    const QStringList toForms = codeForms(to);
    // For "en" to "es" this tries "en-es", "en-spa", "eng-es" and "eng-spa", and the first one
    // installed wins. An unknown language has no forms, so the loops do not run and nothing is
    // returned.
    for (const QString &f : fromForms)
        for (const QString &t : toForms) {
            const QString mode = f + QLatin1Char('-') + t;
            if (installed.contains(mode))
                return mode;
        }
    return std::nullopt;
}

bool ApertiumModeTable::pairsInstalled(const QSet<QString> &installed, const QString &a, const QString &b)
{
    // One direction is enough for true, so a caller that needs a given direction must still ask
    // `modeFor`.
    return modeFor(installed, a, b) || modeFor(installed, b, a);
}

QString ApertiumModeTable::modeFilePath(const QString &dataDirectory, const QString &mode)
{
    return dataDirectory + QStringLiteral("/modes/") + mode + QStringLiteral(".mode");
}
