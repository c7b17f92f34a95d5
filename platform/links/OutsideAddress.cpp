/*
 * An address reaches the desktop through open(), which asks isAllowed() first, even for addresses
 * built by webPage() or mailAddress(). Those two return an invalid QUrl when a part does not fit,
 * so their result can be passed on unchecked and is refused there. The text overload parses its
 * string and takes the same route. A refusal logs a reason, with the address itself redacted.
 */
#include "platform/links/OutsideAddress.h"

#include "platform/log/Log.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QRegularExpression>

Q_LOGGING_CATEGORY(lcLinks, "com.app.quillora.links", QtInfoMsg)

namespace {

// One mail address: a local part of the characters mail programs take without quoting (but none that would
// start a query or a list), "@", and a host name of dot-separated labels.
bool isPlainMailAddress(const QString &address)
{
    // The local part has no "?", "&" or ",", which could add a query or a second recipient. Host
    // labels cannot begin or end with a hyphen: "a@b-c.org" matches, "a@-b.org" does not. A single
    // label such as "a@localhost" is enough.
    static const QRegularExpression pattern(QStringLiteral(
        "^[A-Za-z0-9.!#$%'*+/^_`{|}~-]+@[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    return pattern.match(address).hasMatch();
}

QString refusalReason(const QUrl &url)
{
    // These tests presume that isAllowed() has already refused the address, so an https address
    // that gets this far can lack only its host. Emptiness is tested first because an empty QUrl
    // is also invalid.
    if (url.isEmpty())
        return QStringLiteral("no address");
    if (!url.isValid())
        return QStringLiteral("not a valid address");
    if (url.scheme() == QLatin1String("mailto"))
        return QStringLiteral("not one plain mail address");
    if (url.scheme() == QLatin1String("https"))
        return QStringLiteral("no host");
    return QStringLiteral("the scheme \"%1\" is never opened").arg(url.scheme());
}

} // namespace

namespace OutsideAddress {

QUrl webPage(const QString &host, const QString &path, const QString &query)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // A host that strict parsing rejects leaves host() empty, which the next test catches.
    url.setHost(host.trimmed(), QUrl::StrictMode);
    if (url.host().isEmpty())
        return QUrl();
    // In decoded mode the path is plain text, so a "?" in it is encoded and does not start a
    // query.
    url.setPath(path.isEmpty() ? QStringLiteral("/") : path, QUrl::DecodedMode);
    if (!query.isEmpty())
        url.setQuery(query, QUrl::StrictMode);
    // A path without a leading slash makes the URL invalid here, since a host is present.
    return url.isValid() ? url : QUrl();
}

QUrl mailAddress(const QString &address)
{
    const QString plain = address.trimmed();
    if (!isPlainMailAddress(plain))
        return QUrl();
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(plain, QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

bool isAllowed(const QUrl &url)
{
    if (!url.isValid())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return !url.host().isEmpty();
    if (url.scheme() == QLatin1String("mailto"))
        return url.host().isEmpty() && !url.hasQuery() && !url.hasFragment()
            && isPlainMailAddress(url.path(QUrl::FullyDecoded));
    return false;
}

bool open(const QUrl &url)
{
    if (!isAllowed(url)) {
        qCWarning(lcLinks).noquote() << QStringLiteral("Not opening an address (%1): %2")
                                            .arg(refusalReason(url), redacted(lcLinks(), url.toString()));
        return false;
    }
    return QDesktopServices::openUrl(url);
}

bool open(const QString &address)
{
    // Strict parsing makes malformed text an invalid QUrl, which the other overload refuses and
    // logs.
    return open(QUrl(address.trimmed(), QUrl::StrictMode));
}

} // namespace OutsideAddress
