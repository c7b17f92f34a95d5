#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

// Apertium's translation modes for our languages. Mode names ("eng-spa", "fr-es") mix two- and three-letter
// codes, so each language has a fixed list of its code forms; a mode name is only ever built from these forms
// and used only when a mode file of that name is installed in the data folder.
class ApertiumModeTable {
public:
    // Debian's data folder, used when the setting "com.quillora.apertiumDataPath" is absent or empty.
    static QString defaultDataDirectory();
    // The data folder to use now: the setting, read afresh, or the default.
    static QString dataDirectory();
    static QString dataDirectoryKey();

    // The language codes the table knows, in the order of the program's language table.
    static const QStringList &languageCodes();
    // The code forms Apertium may use for a language ("en" -> "en", "eng"); empty for a code outside the table.
    static QStringList codeForms(const QString &languageCode);

    // The installed mode names of a data folder (the "*.mode" files of its "modes" folder, without ".mode"),
    // leaving out the modes known to be unusable as packaged (Russian-Ukrainian).
    static QSet<QString> installedModes(const QString &dataDirectory);
    // The installed mode that translates `from` into `to`, if any.
    static std::optional<QString> modeFor(const QSet<QString> &installed, const QString &from, const QString &to);
    // Whether an installed mode translates between the two languages in either direction.
    static bool pairsInstalled(const QSet<QString> &installed, const QString &a, const QString &b);

    static QString modeFilePath(const QString &dataDirectory, const QString &mode);
};
