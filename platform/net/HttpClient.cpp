#include "platform/net/HttpClient.h"

#include "platform/log/Log.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <chrono>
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

} // namespace

bool HttpClient::isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Qt drops the declared length of a body it decompresses, so a length still present counts the body's own bytes.
// (A connection that closes early can reach Qt's end of the answer without an error, depending on when the close
// is seen.)
bool HttpClient::endedBeforeDeclaredLength(QNetworkReply *reply, const QByteArray &method, int status, qint64 received)
{
    if (method == "HEAD" || status < 200 || status == 204 || status == 304)
        return false;
    const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
    return declared.isValid() && received < declared.toLongLong();
}

bool HttpClient::isSameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
           && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && defaultPort(a) == defaultPort(b);
}

namespace {

PlatformError networkError(const QString &text, int code = 0)
{
    return PlatformError(kDomain, text, code);
}

// What became of one reply besides Qt's own error, and the body read so far.
struct ReplyFate {
    bool timedOut = false;
    bool tooLarge = false;
    QByteArray body;
};

// A 307 or 308 repeats the request as it was; the others are followed with a GET without a body.
bool keepsMethod(int status)
{
    return status == 307 || status == 308;
}

// What Qt's network thread may hold of an answer before this thread has taken it: the answer is read from the
// connection only as fast as it is taken here, so the memory one request holds stays near its size bound even
// when this thread is busy and the server sends without end.
constexpr qint64 kReadBufferBytes = 64 * 1024;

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

QString HttpClient::tooManyRedirectsText()
{
    return QStringLiteral("The server redirected too many times.");
}

QString HttpClient::brokenOffText()
{
    return QStringLiteral("The connection closed before the whole answer arrived.");
}

bool HttpClient::isUnreachable(const Error &error)
{
    const auto *platform = error.as<PlatformError>();
    if (!platform || platform->domain() != kDomain)
        return false;
    switch (platform->code()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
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
    if (!request.url.isValid() || request.url.host().isEmpty())
        return Async<HttpResponse>::rejected(networkError(QStringLiteral("The URL is not valid.")));
    if (!isAllowedUrl(request.url))
        return Async<HttpResponse>::rejected(networkError(
            QStringLiteral("Only secure (https) connections are allowed; plain http only to this computer.")));
    for (const auto &[name, value] : request.headers) {
        if (hasControlCharacter(name) || hasControlCharacter(value))
            return Async<HttpResponse>::rejected(networkError(
                QStringLiteral("The request header \"%1\" contains a line break or another control character.")
                    .arg(QString::fromLatin1(name))));
    }

    Promise<HttpResponse> promise;
    sendStep(request, 0, QDeadlineTimer(request.timeoutMs, Qt::PreciseTimer), promise);
    return promise.future();
}

void HttpClient::sendStep(const HttpRequest &request, int redirects, QDeadlineTimer deadline,
                          Promise<HttpResponse> promise)
{
    QNetworkRequest networkRequest(request.url);
    // Redirects are followed here, not by Qt, so that each step is checked and one deadline covers them all.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Qt drops a header whose value is null; an empty key is still sent, as an empty value.
    for (const auto &[name, value] : request.headers)
        networkRequest.setRawHeader(name, value.isNull() ? QByteArrayLiteral("") : value);

    QNetworkReply *reply = m_manager->sendCustomRequest(networkRequest, request.method, request.body);
    auto fate = std::make_shared<ReplyFate>();

    // One deadline for the whole request and its redirects, however slowly the answer trickles in.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, reply, [reply, fate] {
        fate->timedOut = true;
        reply->abort();
    });
    timer->start(std::chrono::milliseconds(std::max<qint64>(0, deadline.remainingTime())));

    // The body is held in memory: past the bound, announced or received, the reply ends. It is taken from the
    // reply as it arrives, so that Qt holds no more than its bounded read buffer besides.
    const qint64 maxBodyBytes = request.maxBodyBytes;
    // Qt hands the size to its network thread only once the request has started there, which for a request with
    // a body happens on the next turn of the event loop: the size is set now and again then.
    reply->setReadBufferSize(kReadBufferBytes);
    QMetaObject::invokeMethod(reply, [reply] { reply->setReadBufferSize(kReadBufferBytes); }, Qt::QueuedConnection);
    const auto takeBody = [reply, fate, maxBodyBytes] {
        if (fate->tooLarge)
            return;
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (announced.isValid() && announced.toLongLong() > maxBodyBytes) {
            fate->tooLarge = true;
        } else {
            if (announced.isValid() && fate->body.isEmpty())
                fate->body.reserve(announced.toLongLong());
            while (reply->bytesAvailable() > 0) {
                const QByteArray chunk = reply->read(kReadBufferBytes);
                if (chunk.isEmpty())
                    break;
                if (fate->body.size() + chunk.size() > maxBodyBytes) {
                    fate->tooLarge = true;
                    break;
                }
                fate->body.append(chunk);
            }
        }
        if (fate->tooLarge) {
            fate->body = QByteArray();
            if (reply->isRunning())
                reply->abort();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, reply, takeBody);
    connect(reply, &QNetworkReply::readyRead, reply, takeBody);

    connect(reply, &QNetworkReply::finished, this, [this, request, redirects, deadline, reply, timer, fate, promise,
                                                    takeBody] {
        timer->stop();
        reply->deleteLater();
        const QByteArray &method = request.method;
        const QString host = request.url.host();
        if (!fate->timedOut)
            takeBody(); // what arrived after the last readyRead
        if (fate->timedOut) {
            qCInfo(lcNetwork) << method << host << "timed out";
            promise.reject(networkError(timedOutText(), QNetworkReply::TimeoutError));
            return;
        }
        if (fate->tooLarge) {
            qCInfo(lcNetwork) << method << host << "answered more than" << request.maxBodyBytes << "bytes";
            promise.reject(networkError(tooLargeText(request.maxBodyBytes)));
            return;
        }
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        const QVariant location = reply->attribute(QNetworkRequest::RedirectionTargetAttribute);
        if (status.isValid() && isRedirectStatus(status.toInt()) && location.isValid()
            && reply->error() == QNetworkReply::NoError) {
            const QUrl target = request.url.resolved(location.toUrl());
            if (!isSameOrigin(request.url, target)) {
                qCWarning(lcNetwork) << "Refused a redirect from" << host << "to another origin";
                promise.reject(networkError(QStringLiteral(
                    "The server redirected the request to another host; the redirect was not followed.")));
                return;
            }
            if (redirects >= kMaxRedirects) {
                qCInfo(lcNetwork) << method << host << "redirected more than" << kMaxRedirects << "times";
                promise.reject(networkError(tooManyRedirectsText(), QNetworkReply::TooManyRedirectsError));
                return;
            }
            HttpRequest next = request;
            next.url = target;
            if (!keepsMethod(status.toInt()) && method != "HEAD") {
                next.method = QByteArrayLiteral("GET");
                next.body.clear();
            }
            sendStep(next, redirects + 1, deadline, promise);
            return;
        }
        if (status.isValid() && status.toInt() > 0
            && (!isStatusError(reply->error())
                || endedBeforeDeclaredLength(reply, method, status.toInt(), fate->body.size()))) {
            qCInfo(lcNetwork) << method << host << "answered" << status.toInt() << "but the answer broke off:"
                              << redacted(lcNetwork(), reply->errorString());
            promise.reject(networkError(brokenOffText(), reply->error()));
            return;
        }
        if (status.isValid() && status.toInt() > 0) {
            qCDebug(lcNetwork) << method << host << "answered" << status.toInt();
            promise.resolve(HttpResponse{status.toInt(), std::move(fate->body)});
            return;
        }
        qCInfo(lcNetwork) << method << host << "failed:" << redacted(lcNetwork(), reply->errorString());
        promise.reject(networkError(reply->errorString(), reply->error()));
    });
}
