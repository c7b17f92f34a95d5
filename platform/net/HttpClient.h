#pragma once

#include "async/Async.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <QDeadlineTimer>
#include <QObject>

class QNetworkReply;

class QNetworkAccessManager;

// The program's one way onto the network, over one QNetworkAccessManager, on the GUI thread.
// - Every answer that has a status is handed up as an HttpResponse, 4xx and 5xx included.
// - A failure without an answer is a PlatformError of the domain "network" with a clear text; no transfer for
//   the request's timeout is "The request timed out."; an answer past the request's size bound, or one whose
//   connection closed before its end (even after its status line, and for any status), is such a failure too;
//   so is a chain of redirects longer than Qt follows. The answer is taken from Qt as it arrives, so memory stays
//   near the size bound however fast and long the server sends.
// - Only https, except plain http to a loopback host; redirects are followed here (at most kMaxRedirects, a 307
//   or 308 with the method and body, the others as a GET) and only to the same scheme, host and port, so that
//   keys sent in headers never reach another host.
// - A header value holding a control character (a pasted line break) is refused before anything is sent.
// A request is never aborted by its caller: a result nobody waits for is dropped.
class HttpClient : public QObject {
    Q_OBJECT

public:
    static HttpClient &shared();

    Async<HttpResponse> send(const HttpRequest &request);

    // Whether a request may go to `url`: https, or http to a loopback host.
    static bool isAllowedUrl(const QUrl &url);
    // Whether two addresses share scheme, host and port (the port a scheme implies counts as given).
    static bool isSameOrigin(const QUrl &a, const QUrl &b);
    static bool hasControlCharacter(const QByteArray &value);
    // Whether `status` sends the request on to the answer's Location.
    static bool isRedirectStatus(int status);
    // Whether the body of `reply` (`received` bytes, for a request of `method`) ended before the length its header
    // declared.
    static bool endedBeforeDeclaredLength(QNetworkReply *reply, const QByteArray &method, int status, qint64 received);

    static QString timedOutText();
    static QString tooLargeText(qint64 maxBodyBytes);
    static QString brokenOffText();
    static QString tooManyRedirectsText();

    // Whether a failure of send() means the host was not reached at all (the connection was refused, the name
    // not found, the network or a proxy unusable); its text is the system's reason.
    static bool isUnreachable(const Error &error);

    // The longest chain of redirects followed (a loop ends with tooManyRedirectsText()).
    static constexpr int kMaxRedirects = 20;

    // The one network access manager, for transfers that stream (HttpFileDownload).
    QNetworkAccessManager *networkAccessManager() const { return m_manager; }

private:
    explicit HttpClient(QObject *parent);
    // One request of a chain of redirects; `redirects` have been followed before it.
    void sendStep(const HttpRequest &request, int redirects, QDeadlineTimer deadline, Promise<HttpResponse> promise);

    QNetworkAccessManager *m_manager;
};
