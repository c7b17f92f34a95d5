/*
 * Sends GET and JSON POST requests through one shared network manager and delivers each result as
 * a future. Both public calls go through `send`, which checks the address before anything reaches
 * the network, builds the request and settles the promise when the reply finishes. A refused
 * address gives a future that is already rejected, so callers handle it like a failed transfer.
 */
#include "platform/WebRequest.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

namespace {

QNetworkAccessManager *manager()
{
    // The application object owns the manager. When it deletes the manager, the QPointer turns
    // null instead of dangling.
    static QPointer<QNetworkAccessManager> instance;
    if (!instance) {
        instance = new QNetworkAccessManager(QCoreApplication::instance());
        // The scheme is part of the origin, so an https address cannot be redirected to plain http
        // after `isAllowedUrl` has passed it.
        instance->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    }
    return instance;
}

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

Async<WebRequest::Reply> send(const QUrl &url, const QByteArray &verb, const QByteArray &body, int timeoutMs)
{
    Promise<WebRequest::Reply> promise;
    if (!WebRequest::isAllowedUrl(url)) {
        promise.reject(PlatformError(QStringLiteral("network"),
                                     QStringLiteral("Only https addresses are allowed (plain http only to this computer).")));
        return promise.future();
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(timeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArrayLiteral("Quillora/" QUILLORA_VERSION));
    if (!body.isEmpty() || verb == "POST")
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = manager()->sendCustomRequest(request, verb, body);
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, promise] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // Checked before `error()`, because a 404 also sets an error, yet it must resolve with its
        // status and body.
        if (status.isValid()) {
            promise.resolve(WebRequest::Reply{status.toInt(), reply->readAll()});
            return;
        }
        // An expired transfer timeout aborts the reply, which Qt reports as a cancelled operation.
        const QString text = reply->error() == QNetworkReply::OperationCanceledError ||
                                     reply->error() == QNetworkReply::TimeoutError
                                 ? QStringLiteral("The request timed out.")
                                 : reply->errorString();
        promise.reject(PlatformError(QStringLiteral("network"), text, int(reply->error())));
    });
    return promise.future();
}

} // namespace

namespace WebRequest {

bool isAllowedUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
}

Async<Reply> get(const QUrl &url, int timeoutMs)
{
    return send(url, QByteArrayLiteral("GET"), QByteArray(), timeoutMs);
}

Async<Reply> postJson(const QUrl &url, const QByteArray &json, int timeoutMs)
{
    return send(url, QByteArrayLiteral("POST"), json, timeoutMs);
}

} // namespace WebRequest
