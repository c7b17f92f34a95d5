#pragma once

#include "async/Async.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <QObject>

class QNetworkAccessManager;

// The program's one way onto the network, over one QNetworkAccessManager, on the GUI thread.
// - Every answer that has a status is handed up as an HttpResponse, 4xx and 5xx included.
// - A failure without an answer is a PlatformError of the domain "network" with a clear text; no transfer for
//   the request's timeout is "The request timed out."; an answer past the request's size bound, or one whose
//   connection closed before its end (even after its status line), is such a failure too.
// - Only https, except plain http to a loopback host; redirects are followed only to the same scheme, host and
//   port, so that keys sent in headers never reach another host.
// - A header value holding a control character (a pasted line break) is refused before anything is sent.
// A request is never aborted by its caller: a result nobody waits for is dropped.
class HttpClient : public QObject {
    Q_OBJECT

public:
    static HttpClient &shared();

    Async<HttpResponse> send(const HttpRequest &request);

    // Whether a request may go to `url`: https, or http to a loopback host.
    static bool isAllowedUrl(const QUrl &url);
    static bool hasControlCharacter(const QByteArray &value);

    static QString timedOutText();
    static QString tooLargeText(qint64 maxBodyBytes);
    static QString brokenOffText();

    // The one network access manager, for transfers that stream (HttpFileDownload).
    QNetworkAccessManager *networkAccessManager() const { return m_manager; }

private:
    explicit HttpClient(QObject *parent);

    QNetworkAccessManager *m_manager;
};
