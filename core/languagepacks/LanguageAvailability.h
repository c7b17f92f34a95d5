#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

// What Apertium offers on this device, from the installed modes of its data folder (a setting, read at each
// query) and a built-in table of the Debian packages that hold the pairs among our languages.
class LanguageAvailability {
public:
    enum class Status { Installed, Supported, Unsupported };

    // One Debian package and the two languages it translates between, both ways.
    struct PairPackage {
        QString first;
        QString second;
        QString package;
    };
    static const QList<PairPackage> &packages();

    // The first package of the table that pairs `code` with another language, or none.
    static std::optional<QString> packageFor(const QString &code);

    QString dataDirectory() const;
    QSet<QString> installedModes() const;

    // A pair: Installed when a mode translates `from` into `to`, Supported when a package of the table would
    // bring one, else Unsupported.
    Status status(const QString &from, const QString &to) const;

    // A language: Installed when an installed mode pairs it with another language of the table (either
    // direction), else Supported when a package of the table would, else Unsupported.
    static Status languageStatus(const QString &code, const QSet<QString> &installedModes);
};
