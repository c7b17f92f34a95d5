#pragma once

#include "async/Async.h"
#include "core/languagepacks/LanguageAvailability.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <optional>

class PackageKitInstaller;

// The state of each language's on-device translation pack. Each view that shows pack states makes its own
// manager. A refresh writes the state of every language of the table, in table order, and notifies at every
// single write, also when the state is unchanged.
class LanguagePackManager : public QObject {
    Q_OBJECT
public:
    enum class LanguageStatus { Installed, Available, Unsupported };
    Q_ENUM(LanguageStatus)
    // Entries in the order of the language table; a language not yet written by a refresh has none.
    using LanguageStatusList = QList<QPair<QString, LanguageStatus>>;

private:
    Q_PROPERTY(LanguageStatusList languageStatuses READ languageStatuses NOTIFY languageStatusesChanged)

public:
    explicit LanguagePackManager(QObject *parent = nullptr);

    const LanguageStatusList &languageStatuses() const { return m_languageStatuses; }
    std::optional<LanguageStatus> status(const QString &code) const;
    const LanguageAvailability &availability() const { return m_availability; }

    // Rewrites the state of all languages from the installed modes and the package table, then logs them.
    Async<Done> refreshStatuses();

    // The first language in table order whose state is installed and which is not `excluding`.
    std::optional<QString> firstInstalledLanguage(const QString &excluding) const;

    // The Debian package that brings a language, from the built-in table only.
    static std::optional<QString> packageFor(const QString &code);

    // Asks PackageKit to install the package of `code`, then refreshes. Fails with LanguagePackError: no package
    // for the language, PackageKit missing (the message names the package), or the installation failed.
    Async<Done> requestInstall(const QString &code);

    // "installed", "available" or "unsupported".
    static QString statusName(LanguageStatus status);

Q_SIGNALS:
    void languageStatusesChanged();

private:
    void writeStatus(const QString &code, LanguageStatus status);

    LanguageStatusList m_languageStatuses;
    LanguageAvailability m_availability;
    PackageKitInstaller *m_installer = nullptr; // child
};
