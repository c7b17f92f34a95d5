#include "platform/net/HttpFileDownload.h"

#include "platform/files/ReplacingFile.h"
#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>

namespace {

// What Qt's network thread may hold of the body before it is written here: the body is read from the connection
// only as fast as it is written to disk.
constexpr qint64 kReadBufferBytes = 256 * 1024;

PlatformError networkError(const QString &text, int code = 0)
{
    return PlatformError(QStringLiteral("network"), text, code);
}

PlatformError writeError(const QString &destination, const QString &reason)
{
    return PlatformError(QStringLiteral("file"), QStringLiteral("Could not write %1: %2").arg(destination, reason));
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// "30 seconds", "1 minute", "0.2 seconds".
QString durationText(int ms)
{
    if (ms >= 60000 && ms % 60000 == 0)
        return ms == 60000 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(ms / 60000);
    if (ms == 1000)
        return QStringLiteral("1 second");
    return QStringLiteral("%1 seconds").arg(QString::number(ms / 1000.0, 'g', 3));
}

// One download, across the requests of its redirects.
struct Transfer {
    QUrl origin;
    QString destination;
    std::unique_ptr<ReplacingFile> file; // a link at the destination is replaced, never written through
    std::function<void(double)> onProgress;
    HttpDownloadLimits limits;
    QDeadlineTimer deadline;
    Promise<Done> promise;
    qint64 written = 0;

    void fail(const Error &error)
    {
        file->cancel();
        promise.reject(error);
    }
};

// Why this program ended one request itself.
enum class Stop { None, Stalled, TooSlow, TooLarge, WriteFailed, NotTheFile };

struct Step {
    Stop stop = Stop::None;
    QString writeError;
    qint64 received = 0; // body bytes of this request's answer
};

void fetch(const std::shared_ptr<Transfer> &transfer, const QUrl &url, int redirects)
{
    QNetworkRequest request(url);
    // Redirects are followed here, so that each is checked and one deadline covers them all.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply *reply = HttpClient::shared().networkAccessManager()->get(request);
    reply->setReadBufferSize(kReadBufferBytes);
    auto step = std::make_shared<Step>();
    const auto stop = [reply, step](Stop why) {
        if (step->stop == Stop::None)
            step->stop = why;
        reply->abort();
    };

    auto *stall = new QTimer(reply);
    stall->setSingleShot(true);
    stall->setInterval(transfer->limits.stallTimeoutMs);
    QObject::connect(stall, &QTimer::timeout, reply, [stop] { stop(Stop::Stalled); });
    stall->start();
    auto *overall = new QTimer(reply);
    overall->setSingleShot(true);
    overall->setTimerType(Qt::PreciseTimer);
    QObject::connect(overall, &QTimer::timeout, reply, [stop] { stop(Stop::TooSlow); });
    overall->start(std::chrono::milliseconds(std::max<qint64>(0, transfer->deadline.remainingTime())));

    // An answer other than a 2xx is not the file: its body is not read (a redirect is followed once it ends).
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, transfer, stop] {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!isSuccess(status)) {
            stop(Stop::NotTheFile);
            return;
        }
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > transfer->limits.maxBytes)
            stop(Stop::TooLarge);
    });

    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, transfer, step, stall, stop] {
        stall->start();
        const QByteArray chunk = reply->readAll();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!isSuccess(status) || step->stop != Stop::None)
            return;
        if (transfer->written + chunk.size() > transfer->limits.maxBytes) {
            stop(Stop::TooLarge);
            return;
        }
        if (transfer->file->write(chunk) != chunk.size()) {
            step->writeError = transfer->file->errorString();
            stop(Stop::WriteFailed);
            return;
        }
        transfer->written += chunk.size();
        step->received += chunk.size();
    });

    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [transfer](qint64 received, qint64 total) {
        if (transfer->onProgress)
            transfer->onProgress(total > 0 ? double(received) / double(total) : -1.0);
    });

    QObject::connect(reply, &QNetworkReply::finished, reply, [reply, transfer, step, stall, overall, url, redirects] {
        stall->stop();
        overall->stop();
        reply->deleteLater();
        const HttpDownloadLimits &limits = transfer->limits;
        switch (step->stop) {
        case Stop::Stalled:
            qCInfo(lcNetwork) << "A download from" << url.host() << "stalled";
            transfer->fail(networkError(HttpFileDownload::stalledText(limits.stallTimeoutMs), QNetworkReply::TimeoutError));
            return;
        case Stop::TooSlow:
            qCInfo(lcNetwork) << "A download from" << url.host() << "ran past its deadline";
            transfer->fail(networkError(HttpFileDownload::tooSlowText(limits.deadlineMs), QNetworkReply::TimeoutError));
            return;
        case Stop::TooLarge:
            qCInfo(lcNetwork) << "A download from" << url.host() << "is larger than" << limits.maxBytes << "bytes";
            transfer->fail(networkError(HttpFileDownload::tooLargeText(limits.maxBytes)));
            return;
        case Stop::WriteFailed:
            transfer->fail(writeError(transfer->destination, step->writeError));
            return;
        case Stop::NotTheFile:
        case Stop::None:
            break;
        }

        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status > 0 && !isSuccess(status)) {
            QUrl location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
            if (location.isEmpty())
                location = reply->header(QNetworkRequest::LocationHeader).toUrl();
            if (HttpClient::isRedirectStatus(status) && !location.isEmpty()) {
                const QUrl target = url.resolved(location);
                if (!HttpClient::isSameOrigin(transfer->origin, target)) {
                    qCWarning(lcNetwork) << "Refused a download redirect from" << url.host() << "to another origin";
                    transfer->fail(networkError(QStringLiteral(
                        "The server redirected the download to another host; the redirect was not followed.")));
                    return;
                }
                if (redirects >= HttpClient::kMaxRedirects) {
                    transfer->fail(
                        networkError(HttpClient::tooManyRedirectsText(), QNetworkReply::TooManyRedirectsError));
                    return;
                }
                fetch(transfer, target, redirects + 1);
                return;
            }
            transfer->fail(networkError(HttpFileDownload::statusText(status), status));
            return;
        }
        if (reply->error() != QNetworkReply::NoError) {
            transfer->fail(networkError(status > 0 ? HttpClient::brokenOffText() : reply->errorString(), reply->error()));
            return;
        }
        // A connection that closes early can end Qt's answer without an error: the declared length decides.
        if (HttpClient::endedBeforeDeclaredLength(reply, "GET", status, step->received)) {
            transfer->fail(networkError(HttpClient::brokenOffText(), QNetworkReply::RemoteHostClosedError));
            return;
        }
        if (!transfer->file->commit()) {
            transfer->promise.reject(writeError(transfer->destination, transfer->file->errorString()));
            return;
        }
        transfer->promise.resolve(Done{});
    });
}

} // namespace

QString HttpFileDownload::statusText(int status)
{
    return QStringLiteral("HTTP ") + QString::number(status);
}

QString HttpFileDownload::tooLargeText(qint64 maxBytes)
{
    return QStringLiteral("The download is larger than the expected %1 MiB; it was stopped.")
        .arg(QString::number(double(maxBytes) / (1024 * 1024), 'g', 3));
}

QString HttpFileDownload::stalledText(int stallTimeoutMs)
{
    return QStringLiteral("The download stalled: nothing arrived for %1.").arg(durationText(stallTimeoutMs));
}

QString HttpFileDownload::tooSlowText(int deadlineMs)
{
    return QStringLiteral("The download took longer than %1; it was stopped.").arg(durationText(deadlineMs));
}

Async<Done> HttpFileDownload::start(const QUrl &url, const QString &destination,
                                    std::function<void(double)> onProgress, const HttpDownloadLimits &limits)
{
    if (!HttpClient::isAllowedUrl(url))
        return Async<Done>::rejected(networkError(
            QStringLiteral("Only secure (https) downloads are allowed; plain http only from this computer.")));

    auto transfer = std::make_shared<Transfer>();
    transfer->origin = url;
    transfer->destination = destination;
    transfer->file = std::make_unique<ReplacingFile>(destination);
    transfer->onProgress = std::move(onProgress);
    transfer->limits = limits;
    transfer->deadline = QDeadlineTimer(limits.deadlineMs, Qt::PreciseTimer);
    if (!transfer->file->open())
        return Async<Done>::rejected(writeError(destination, transfer->file->errorString()));
    fetch(transfer, url, 0);
    return transfer->promise.future();
}
