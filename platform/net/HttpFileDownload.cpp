/*
 * Streams the body of a GET into a ReplacingFile and commits it only after a complete 2xx answer.
 * The handlers on the reply share one Transfer: those that stop the download note the reason there
 * and abort. The finished handler then picks the outcome, cancels the file on a failure found
 * before the commit, and settles the promise. Unlike HttpClient::send, the time limit here is on
 * silence, not on the whole transfer.
 */
#include "platform/net/HttpFileDownload.h"

#include "platform/files/ReplacingFile.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace {

PlatformError networkError(const QString &text, int code = 0)
{
    return PlatformError(QStringLiteral("network"), text, code);
}

int portOf(const QUrl &url)
{
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

bool isSameOrigin(const QUrl &a, const QUrl &b)
{
    // Scheme, host and effective port must all match; a missing port counts as 443 for https and
    // 80 otherwise.
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// What the handlers of one download share. They hold it by shared pointer, so the file outlives
// start() and lasts until the reply's connections are gone.
struct Transfer {
    std::unique_ptr<ReplacingFile> file; // a link at the destination is replaced, never written through
    bool timedOut = false;
    bool refusedRedirect = false;
    // Not empty once a write has failed; later chunks are then discarded.
    QString writeError;
};

} // namespace

QString HttpFileDownload::statusText(int status)
{
    return QStringLiteral("HTTP ") + QString::number(status);
}

Async<Done> HttpFileDownload::start(const QUrl &url, const QString &destination,
                                    std::function<void(double)> onProgress, int idleTimeoutMs)
{
    if (!HttpClient::isAllowedUrl(url))
        return Async<Done>::rejected(networkError(
            QStringLiteral("Only secure (https) downloads are allowed; plain http only from this computer.")));

    auto transfer = std::make_shared<Transfer>();
    transfer->file = std::make_unique<ReplacingFile>(destination);
    // The file is opened before the request is made, so a destination that cannot be written costs
    // no network traffic.
    if (!transfer->file->open())
        return Async<Done>::rejected(PlatformError(
            QStringLiteral("file"),
            QStringLiteral("Could not write %1: %2").arg(destination, transfer->file->errorString())));

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    QNetworkReply *reply = HttpClient::shared().networkAccessManager()->get(request);

    auto *idle = new QTimer(reply);
    idle->setSingleShot(true);
    idle->setInterval(idleTimeoutMs);
    QObject::connect(idle, &QTimer::timeout, reply, [reply, transfer] {
        transfer->timedOut = true;
        reply->abort();
    });
    // Started at once, so connecting and waiting for the first byte count as idle time too.
    idle->start();

    // Each target is held against the original address. A refused reply is aborted on the next
    // event loop turn, outside Qt's redirect handling.
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, transfer, url](const QUrl &target) {
        if (isSameOrigin(url, target)) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        qCWarning(lcNetwork) << "Refused a download redirect from" << url.host() << "to another origin";
        transfer->refusedRedirect = true;
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    });

    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // Read even when the status is not 2xx, so that an error page's body does not pile up in
        // memory.
        const QByteArray chunk = reply->readAll();
        if (!isSuccess(status) || !transfer->writeError.isEmpty())
            return; // an error page is not the file
        // A short count is a failure too. The text is stored before abort(), because finished can
        // run inside that call and looks for it.
        if (transfer->file->write(chunk) != chunk.size()) {
            transfer->writeError = transfer->file->errorString();
            reply->abort();
        }
    });

    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [idle, onProgress](qint64 received, qint64 total) {
                         // Every progress report restarts the countdown, so a download of ten
                         // minutes passes a 30 second limit as long as reports keep coming.
                         idle->start();
                         // The callback may be empty. 50 of 200 bytes gives 0.25; an unknown
                         // total, which Qt reports as -1, gives -1.
                         if (onProgress)
                             onProgress(total > 0 ? double(received) / double(total) : -1.0);
                     });

    Promise<Done> promise;
    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, idle, transfer, promise, destination] {
        idle->stop();
        reply->deleteLater();
        ReplacingFile &file = *transfer->file;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (transfer->timedOut) {
            file.cancel();
            promise.reject(networkError(HttpClient::timedOutText(), QNetworkReply::TimeoutError));
            return;
        }
        if (transfer->refusedRedirect) {
            file.cancel();
            promise.reject(networkError(
                QStringLiteral("The server redirected the download to another host; the redirect was not followed.")));
            return;
        }
        if (!transfer->writeError.isEmpty()) {
            file.cancel();
            promise.reject(PlatformError(QStringLiteral("file"),
                                         QStringLiteral("Could not write %1: %2").arg(destination, transfer->writeError)));
            return;
        }
        // Checked before Qt's error, which a 404 sets as well, so the caller gets "HTTP 404" with
        // code 404. A 2xx answer that breaks off passes this test and is caught by the next one.
        if (status > 0 && !isSuccess(status)) {
            file.cancel();
            promise.reject(networkError(statusText(status), status));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            file.cancel();
            promise.reject(networkError(reply->errorString(), reply->error()));
            return;
        }
        // Bytes that no readyRead handler has taken yet still belong to the file and must be
        // written before the commit.
        const QByteArray rest = reply->readAll();
        if (!rest.isEmpty() && file.write(rest) != rest.size()) {
            // Taken before cancel(), so the message does not depend on what cancelling does to the
            // error text.
            const QString error = file.errorString();
            file.cancel();
            promise.reject(PlatformError(QStringLiteral("file"),
                                         QStringLiteral("Could not write %1: %2").arg(destination, error)));
            return;
        }
        if (!file.commit()) {
            promise.reject(PlatformError(QStringLiteral("file"),
                                         QStringLiteral("Could not write %1: %2").arg(destination, file.errorString())));
            return;
        }
        // Reached only after the commit succeeded, so whoever waits finds the file in place.
        promise.resolve(Done{});
    });
    return promise.future();
}
