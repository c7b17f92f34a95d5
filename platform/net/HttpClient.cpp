/*
 * Sends one HTTP request and turns its end into a promise that is resolved or rejected. The
 * request is checked before the network is touched; then a deadline, a size check and a redirect
 * check watch the reply. Each of them stops it by setting its flag in a shared ReplyFate and
 * aborting. An abort ends in the reply's finished signal, whose handler alone settles the promise.
 * It reads the flags before Qt's own error, since an abort by itself would look like a cancelled
 * operation.
 */
#include "platform/net/HttpClient.h"

#include "platform/log/Log.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace {

const QString kDomain = QStringLiteral("network");

bool isLoopbackHost(const QString &host)
{
    // The name is matched as text because QHostAddress parses numeric addresses only and looks
    // nothing up.
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

int defaultPort(const QUrl &url)
{
    return url.port(url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
}

bool isSameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && defaultPort(a) == defaultPort(b);
}

PlatformError networkError(const QString &text, int code = 0)
{
    return PlatformError(kDomain, text, code);
}

// What became of one reply besides Qt's own error.
struct ReplyFate {
    bool timedOut = false;
    bool refusedRedirect = false;
    bool tooLarge = false;
};

// Qt reports an answer's 4xx and 5xx statuses as errors of these kinds; every other error means the answer did
// not arrive whole, even when its status line did.
bool isStatusError(QNetworkReply::NetworkError error)
{
    // Qt maps status 400 to ProtocolInvalidOperationError, which lies outside both ranges and so
    // is named by itself; 404 falls in the content range and 503 in the server range.
    return error == QNetworkReply::NoError
           || (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
           || error == QNetworkReply::ProtocolInvalidOperationError
           || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

} // namespace

HttpClient &HttpClient::shared()
{
    // The application object owns the client and deletes it with its other children, so the first
    // call must come after that object is created and no use may follow its end.
    static HttpClient *const instance = new HttpClient(QCoreApplication::instance());
    return *instance;
}

HttpClient::HttpClient(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

QString HttpClient::timedOutText()
{
    return QStringLiteral("The request timed out.");
}

QString HttpClient::tooLargeText(qint64 maxBodyBytes)
{
    // Three significant digits: 4194304 bytes read "4 MiB", 1000000 bytes read "0.954 MiB".
    return QStringLiteral("The server's answer is larger than %1 MiB; it was not read.")
        .arg(QString::number(double(maxBodyBytes) / (1024 * 1024), 'g', 3));
}

QString HttpClient::brokenOffText()
{
    return QStringLiteral("The connection closed before the whole answer arrived.");
}

bool HttpClient::isAllowedUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || (scheme == QLatin1String("http") && isLoopbackHost(url.host()));
}

bool HttpClient::hasControlCharacter(const QByteArray &value)
{
    for (const char c : value) {
        // Where char is signed, a UTF-8 byte such as 0xC3 is negative and would count as below
        // 0x20; the cast keeps such text allowed. A tab (0x09) is refused like a line break.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return true;
    }
    return false;
}

Async<HttpResponse> HttpClient::send(const HttpRequest &request)
{
    // isAllowedUrl would refuse these too, but with a text about https that does not fit a
    // malformed address.
    if (!request.url.isValid() || request.url.host().isEmpty())
        return Async<HttpResponse>::rejected(networkError(QStringLiteral("The URL is not valid.")));
    if (!isAllowedUrl(request.url))
        return Async<HttpResponse>::rejected(networkError(
            QStringLiteral("Only secure (https) connections are allowed; plain http only to this computer.")));
    // The message names the header but leaves out its value, which may be a key.
    for (const auto &[name, value] : request.headers) {
        if (hasControlCharacter(name) || hasControlCharacter(value))
            return Async<HttpResponse>::rejected(networkError(
                QStringLiteral("The request header \"%1\" contains a line break or another control character.")
                    .arg(QString::fromLatin1(name))));
    }

    QNetworkRequest networkRequest(request.url);
    // Under this policy Qt emits redirected and waits until redirectAllowed is emitted, so the
    // handler below decides on each redirect.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::UserVerifiedRedirectPolicy);
    // Qt drops a header whose value is null; an empty key is still sent, as an empty value.
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value.isNull() ? QByteArrayLiteral("") : value);

    QNetworkReply *reply = m_manager->sendCustomRequest(networkRequest, request.method, request.body);
    auto fate = std::make_shared<ReplyFate>();
    const QUrl origin = request.url;

    // One deadline for the whole request, however slowly the answer trickles in.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    // Qt's default coarse timer may be off by about 5 percent, which is 1.5 seconds on a 30 second
    // limit.
    deadline->setTimerType(Qt::PreciseTimer);
    connect(deadline, &QTimer::timeout, reply, [reply, fate] {
        // The flag must be set before abort(), which can emit finished before it returns; the
        // handler would then miss the reason.
        fate->timedOut = true;
        reply->abort();
    });
    deadline->start(request.timeoutMs);

    // The body is held in memory: past the bound, announced or received, the reply ends. (Download progress is
    // reported at most every so often, so the bytes waiting to be read are what is looked at.)
    const qint64 maxBodyBytes = request.maxBodyBytes;
    const auto checkSize = [reply, fate, maxBodyBytes] {
        if (fate->tooLarge)
            return;
        // An announced length ends an oversized answer before its body is held. An answer without
        // one is caught by the bytes waiting, which are the whole body so far because nothing
        // reads the reply before it finishes. A body of exactly maxBodyBytes still passes.
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (reply->bytesAvailable() <= maxBodyBytes && (!announced.isValid() || announced.toLongLong() <= maxBodyBytes))
            return;
        fate->tooLarge = true;
        reply->abort();
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, checkSize);
    connect(reply, &QNetworkReply::readyRead, reply, checkSize);

    connect(reply, &QNetworkReply::redirected, reply, [reply, fate, origin](const QUrl &target) {
        // The target is compared with the address first asked for, not with the previous hop, so a
        // chain of redirects cannot drift to another origin.
        if (isSameOrigin(origin, target)) {
            Q_EMIT reply->redirectAllowed();
            return;
        }
        qCWarning(lcNetwork) << "Refused a redirect from" << origin.host() << "to another origin";
        fate->refusedRedirect = true;
        // Not from inside Qt's redirect handling: the reply waits for a decision, so end it on the next turn.
        QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    });

    Promise<HttpResponse> promise;
    const QByteArray method = request.method;
    connect(reply, &QNetworkReply::finished, this, [reply, deadline, fate, promise, method, maxBodyBytes] {
        deadline->stop();
        // The reply is still emitting its signal here, so it is deleted later from the event loop,
        // and its child timer with it.
        reply->deleteLater();
        const QString host = reply->request().url().host();
        if (fate->timedOut) {
            qCInfo(lcNetwork) << method << host << "timed out";
            promise.reject(networkError(timedOutText(), QNetworkReply::TimeoutError));
            return;
        }
        if (fate->refusedRedirect) {
            promise.reject(networkError(
                QStringLiteral("The server redirected the request to another host; the redirect was not followed.")));
            return;
        }
        if (fate->tooLarge) {
            qCInfo(lcNetwork) << method << host << "answered more than" << maxBodyBytes << "bytes";
            promise.reject(networkError(tooLargeText(maxBodyBytes)));
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        // A 200 whose connection closes halfway has a status but a transport error, and is
        // rejected here so that a cut body is never taken for a whole one. A complete 404 also
        // carries a Qt error, but isStatusError lets it through to be resolved.
        if (status.isValid() && status.toInt() > 0 && !isStatusError(reply->error())) {
            qCInfo(lcNetwork) << method << host << "answered" << status.toInt() << "but the answer broke off:"
                              << redacted(lcNetwork(), reply->errorString());
            promise.reject(networkError(brokenOffText(), reply->error()));
            return;
        }
        if (status.isValid() && status.toInt() > 0) {
            qCDebug(lcNetwork) << method << host << "answered" << status.toInt();
            promise.resolve(HttpResponse{status.toInt(), reply->readAll()});
            return;
        }
        // No status arrived at all, as when the host is not found or refuses the connection; the
        // error's code is Qt's own number.
        qCInfo(lcNetwork) << method << host << "failed:" << redacted(lcNetwork(), reply->errorString());
        promise.reject(networkError(reply->errorString(), reply->error()));
    });
    return promise.future();
}
