/*
 * Keeps a list of pack states in table order and fills it by matching the language table against
 * the modes installed at that moment. The list is empty until the first refresh, so lookups before
 * then find nothing. An installation goes from code to package, through PackageKit, and back into
 * a refresh, so the list and its listeners learn of the new pack before the caller's result
 * arrives.
 */
#include "core/languagepacks/LanguagePackManager.h"

#include "core/languagepacks/LanguagePackError.h"
#include "core/settings/SupportedLanguage.h"
#include "platform/log/Log.h"
#include "platform/packagekit/PackageKitInstaller.h"

#include <QStringList>

namespace {

// Built once, at the first call, and then shared. The position of a code in this list is the sort
// key of the status list.
const QStringList &tableCodes()
{
    static const QStringList codes = [] {
        QStringList list;
        for (const SupportedLanguage &language : supportedLanguages())
            list << language.code;
        return list;
    }();
    return codes;
}

} // namespace

LanguagePackManager::LanguagePackManager(QObject *parent)
    : QObject(parent), m_installer(new PackageKitInstaller(this))
{
}

std::optional<LanguagePackManager::LanguageStatus> LanguagePackManager::status(const QString &code) const
{
    for (const auto &entry : m_languageStatuses)
        if (entry.first == code)
            return entry.second;
    return std::nullopt;
}

Async<Done> LanguagePackManager::refreshStatuses()
{
    // The modes are read once, so all languages of this pass are judged against the same snapshot.
    // Each write notifies, so a listener can see a list that is only partly refreshed.
    const QSet<QString> installed = m_availability.installedModes();
    for (const QString &code : tableCodes()) {
        switch (LanguageAvailability::languageStatus(code, installed)) {
        case LanguageAvailability::Status::Installed:
            writeStatus(code, LanguageStatus::Installed);
            break;
        case LanguageAvailability::Status::Supported:
            writeStatus(code, LanguageStatus::Available);
            break;
        case LanguageAvailability::Status::Unsupported:
            writeStatus(code, LanguageStatus::Unsupported);
            break;
        }
    }
    QStringList parts;
    for (const auto &entry : std::as_const(m_languageStatuses))
        parts << entry.first + QLatin1Char('=') + statusName(entry.second);
    qCDebug(lcLanguagePack).noquote()
        << QStringLiteral("개별 언어 상태: %1").arg(redacted(lcLanguagePack, parts.join(QStringLiteral(", "))));
    // All work is done by now, so the result is already resolved when the caller gets it.
    return Async<Done>::resolved(Done{});
}

// Updates the entry of a known code in place, else inserts a new one before the first entry that
// comes later in the table. With table A, B, C and a list of A and C, writing B passes A (0 > 1 is
// false), stops at C (2 > 1) and inserts at index 1.
void LanguagePackManager::writeStatus(const QString &code, LanguageStatus status)
{
    const qsizetype order = tableCodes().indexOf(code);
    qsizetype at = 0;
    for (; at < m_languageStatuses.size(); ++at) {
        if (m_languageStatuses.at(at).first == code) {
            m_languageStatuses[at].second = status;
            Q_EMIT languageStatusesChanged();
            return;
        }
        if (tableCodes().indexOf(m_languageStatuses.at(at).first) > order)
            break;
    }
    m_languageStatuses.insert(at, qMakePair(code, status));
    Q_EMIT languageStatusesChanged();
}

std::optional<QString> LanguagePackManager::firstInstalledLanguage(const QString &excluding) const
{
    for (const auto &entry : m_languageStatuses)
        if (entry.first != excluding && entry.second == LanguageStatus::Installed)
            return entry.first;
    return std::nullopt;
}

std::optional<QString> LanguagePackManager::packageFor(const QString &code)
{
    return LanguageAvailability::packageFor(code);
}

Async<Done> LanguagePackManager::requestInstall(const QString &code)
{
    const std::optional<QString> package = packageFor(code);
    if (!package)
        return Async<Done>::rejected(LanguagePackError::noPackage(code));
    // Asked before any installation starts, so a missing PackageKit ends in the message that names
    // the package.
    if (!PackageKitInstaller::isAvailable()) {
        qCInfo(lcLanguagePack).noquote() << "PackageKit is not available; package to install:" << *package;
        return Async<Done>::rejected(LanguagePackError::installerMissing(*package));
    }
    Promise<Done> promise;
    const QString name = *package;
    m_installer->install(name).then(this, [this, promise, name](Result<Done> result) {
        if (!result.ok()) {
            const auto *platform = result.error().as<PlatformError>();
            // PackageKit can also turn out to be missing during the installation; that gives the
            // same error as the check above. Every other failure keeps its own text as the detail.
            if (platform && platform->code() == PackageKitInstaller::kUnavailableCode)
                promise.reject(LanguagePackError::installerMissing(name));
            else
                promise.reject(LanguagePackError::installFailed(name, result.error().localizedDescription()));
            return;
        }
        // The refresh finishes within this call, so whoever waits on the promise already reads the
        // new states.
        refreshStatuses();
        promise.resolve(Done{});
    });
    return promise.future();
}

QString LanguagePackManager::statusName(LanguageStatus status)
{
    switch (status) {
    case LanguageStatus::Installed:
        return QStringLiteral("installed");
    case LanguageStatus::Available:
        return QStringLiteral("available");
    case LanguageStatus::Unsupported:
        return QStringLiteral("unsupported");
    }
    return QString();
}
