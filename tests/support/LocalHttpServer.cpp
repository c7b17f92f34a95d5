/*
 * Turns the bytes of loopback connections into Request records and writes back what the current
 * handler returns, all from event loop callbacks. Each socket has its own buffer in m_buffers;
 * onReadyRead() appends to it, cuts off whole requests, records each one and then passes it to the
 * raw handler if one is set, or else to the ordinary one. Connections stay open after an ordinary
 * answer, so a client may send its next request on the same socket. Tests must keep the event loop
 * running for any of this to happen.
 */
#include "LocalHttpServer.h"

#include "TestSupport.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

QString LocalHttpServer::Request::path() const
{
    const int question = target.indexOf('?');
    return QString::fromUtf8(question < 0 ? target : target.left(question));
}

QUrlQuery LocalHttpServer::Request::query() const
{
    const int question = target.indexOf('?');
    return QUrlQuery(question < 0 ? QString() : QString::fromUtf8(target.mid(question + 1)));
}

bool LocalHttpServer::Request::hasHeader(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray LocalHttpServer::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

LocalHttpServer::LocalHttpServer(QObject *parent) : QObject(parent)
{
    // Sets a handler before the first connection can arrive, because calling an empty
    // std::function throws.
    respondWith(200, "{}");
    connect(&m_server, &QTcpServer::newConnection, this, &LocalHttpServer::onNewConnection);
    // Port 0 lets the system pick a free port, so servers running side by side don't collide;
    // port() reports the choice.
    m_server.listen(QHostAddress::LocalHost, 0);
}

LocalHttpServer::~LocalHttpServer()
{
    // The connections go with the listening socket; none of them may call back into a half-destroyed server.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
        socket->disconnect(this);
    m_server.close();
}

QString LocalHttpServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void LocalHttpServer::respondWith(int status, const QByteArray &body, const QByteArray &contentType)
{
    Response response;
    response.status = status;
    response.body = body;
    response.headers = {{"Content-Type", contentType}};
    // The response is captured by value and serves any number of requests. This replaces an
    // earlier handler, but a raw handler still goes first.
    m_handler = [response](const Request &) { return response; };
}

void LocalHttpServer::neverAnswer()
{
    m_handler = [](const Request &) {
        Response response;
        response.answer = false;
        return response;
    };
}

bool LocalHttpServer::waitForRequests(int count, int timeoutMs)
{
    // Requests recorded before the call count too, back to the last clearRequests().
    return testsupport::waitFor([&] { return m_requests.size() >= count; }, timeoutMs);
}

void LocalHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            // Buffers are keyed by socket address, so the entry must go with the socket, or a
            // later socket at the same address would inherit old bytes. Deletion is deferred
            // because the socket is still emitting its signal.
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    // One read may bring part of a request or several at once, so the loop runs until the buffer
    // no longer holds a whole one.
    for (;;) {
        const int headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        Request request;
        // value() gives an empty array for a missing part, so a malformed request line leaves the
        // method or target empty instead of failing.
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        qsizetype length = 0;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i).endsWith('\r') ? lines.at(i).chopped(1) : lines.at(i);
            const int colon = line.indexOf(':');
            // Skips lines without a colon or with an empty name.
            if (colon <= 0)
                continue;
            const QByteArray name = line.left(colon);
            const QByteArray value = line.mid(colon + 1).trimmed();
            request.headers.append({name, value});
            if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
                length = value.toLongLong();
        }
        const qsizetype bodyStart = headerEnd + 4;
        // Nothing has been removed yet, so the headers are parsed again when more data comes. With
        // headerEnd 60 and a Content-Length of 10, the body starts at 64 and 74 bytes are needed.
        if (buffer.size() < bodyStart + length)
            return;
        request.body = buffer.mid(bodyStart, length);
        // Removes just this request; bytes after it are the start of the next one.
        buffer.remove(0, bodyStart + length);
        m_requests.append(request);

        if (m_rawHandler) {
            m_rawHandler(socket, request);
            continue;
        }
        const Response response = m_handler(request);
        // The request is already recorded at this point, so tests can still wait for one that gets
        // no answer.
        if (!response.answer)
            continue;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status)
                         + "\r\n";
        for (const auto &[name, value] : response.headers)
            out += name + ": " + value + "\r\n";
        // The connection stays open, so the client needs Content-Length to know where the body
        // ends.
        out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n" + response.body;
        socket->write(out);
    }
}
