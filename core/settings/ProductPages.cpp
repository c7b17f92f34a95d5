#include "core/settings/ProductPages.h"

#include "platform/links/OutsideAddress.h"
#include "platform/preferences/Preferences.h"

namespace {

// The value is trimmed before the test, so a setting of blanks alone counts as empty and gives the
// fallback.
QString settingOr(const char *key, const QString &fallback)
{
    const QString value = Preferences::text(QLatin1String(key)).value_or(QString()).trimmed();
    return value.isEmpty() ? fallback : value;
}

} // namespace

namespace ProductPages {

QString defaultWebsiteHost()
{
    return QStringLiteral("quillora.app");
}

QString defaultRepositoryAddress()
{
    return QStringLiteral("https://github.com/tavelin/quillora");
}

QString defaultSupportEmail()
{
    return QStringLiteral("support@quillora.app");
}

QString websiteHost()
{
    return settingOr(kWebsiteHostKey, defaultWebsiteHost());
}

QString repositoryAddress()
{
    return settingOr(kRepositoryAddressKey, defaultRepositoryAddress());
}

QString supportEmail()
{
    return settingOr(kSupportEmailKey, defaultSupportEmail());
}

QUrl websitePage(const QString &path, const QString &medium)
{
    return OutsideAddress::webPage(websiteHost(), path,
                                   QStringLiteral("utm_source=app&utm_medium=") + medium
                                       + QStringLiteral("&utm_campaign=quillora"));
}

QUrl repositoryPage()
{
    // Strict mode turns a malformed setting into an invalid URL; Qt's tolerant mode would try to
    // repair it.
    return QUrl(repositoryAddress(), QUrl::StrictMode);
}

QUrl supportMail()
{
    return OutsideAddress::mailAddress(supportEmail());
}

bool openHelpPage(const char *key)
{
    return OutsideAddress::open(Preferences::text(QLatin1String(key)).value_or(QString()));
}

std::optional<QUrl> helpPage(const char *key)
{
    const QString value = settingOr(key, QString());
    const QUrl url(value, QUrl::StrictMode);
    if (value.isEmpty() || !OutsideAddress::isAllowed(url))
        return std::nullopt;
    return url;
}

} // namespace ProductPages
