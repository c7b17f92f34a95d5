/*
 * Each accepted socket gets its own buffer, which its readyRead callback fills until headers and
 * body are complete; then the request is parsed, recorded, handed to the handler and answered. The
 * callbacks hold a pointer to this object, and the sockets are children of m_server, so they end
 * with it.
 */
#pragma once

// A tiny HTTP/1.1 server on 127.0.0.1 for tests: records every request and answers it with what the test's
// handler returns (one request per connection, closed after the answer). Runs on the test's event loop.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

class LoopbackHttpRecorder {
public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
    };
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        bool neverAnswer = false; // keeps the connection open without a word
    };

    LoopbackHttpRecorder()
    {
        // Port 0 asks the system for a free port; url() builds addresses from the one it gave.
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    bool isListening() const { return m_server.isListening(); }
    QUrl url(const QString &path = QStringLiteral("/")) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    void setHandler(std::function<Response(const Request &)> handler) { m_handler = std::move(handler); }
    const QList<Request> &requests() const { return m_requests; }

private:
    void serve(QTcpSocket *socket)
    {
        // The callback holds a share of the buffer, so it lives as long as the socket's connection
        // to the lambda and needs no cleanup of its own.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const int headerEnd = buffer->indexOf("\r\n\r\n");
            if (headerEnd < 0)
                return;
            Request request;
            const QList<QByteArray> lines = buffer->left(headerEnd).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.method = first.value(0);
            request.path = first.value(1);
            for (int i = 1; i < lines.size(); ++i) {
                const int colon = lines.at(i).indexOf(':');
                // Names are lowered so that lookups need not care about case. A repeated header
                // replaces the earlier value, since the map keeps one per name.
                if (colon > 0)
                    request.headers.insert(lines.at(i).left(colon).trimmed().toLower(),
                                           lines.at(i).mid(colon + 1).trimmed());
            }
            // A missing or unreadable length becomes 0, and the request is taken to have no body.
            const int length = request.headers.value("content-length", "0").toInt();
            // Waits for the rest of the body. With headerEnd 80 and a length of 5, 89 bytes are
            // needed: 80, the 4 bytes of the blank line and 5.
            if (buffer->size() < headerEnd + 4 + length)
                return;
            request.body = buffer->mid(headerEnd + 4, length);
            // Drops anything after the body too, since the connection carries a single request.
            buffer->clear();
            m_requests.append(request);
            // Without a handler the default Response goes out: status 200 with an empty body.
            const Response response = m_handler ? m_handler(request) : Response{};
            // The request has been recorded, but the socket stays open and silent until the client
            // leaves or the server is destroyed.
            if (response.neverAnswer)
                return;
            QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + " Answer\r\n";
            out += "Content-Type: " + response.contentType + "\r\n";
            out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
            out += "Connection: close\r\n\r\n" + response.body;
            socket->write(out);
            // disconnectFromHost() sends the data still waiting to be written before it closes, so
            // the answer isn't cut short.
            socket->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    std::function<Response(const Request &)> m_handler;
    QList<Request> m_requests;
};
