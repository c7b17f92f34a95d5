#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>

#include <functional>
#include <utility>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests: records every request and answers each with what the handler
// gives (by default the canned answer of respondWith()). Requests may come one after another on one connection.
class LocalHttpServer : public QObject {
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query as sent
        QList<std::pair<QByteArray, QByteArray>> headers;
        QByteArray body;

        QString path() const;
        QUrlQuery query() const;
        bool hasHeader(const QByteArray &name) const;
        QByteArray header(const QByteArray &name) const; // case-insensitive; empty when absent
    };

    struct Response {
        int status = 200;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers = {{"Content-Type", "application/json"}};
        bool answer = true; // false: keep the connection open and never answer
    };

    using Handler = std::function<Response(const Request &)>;
    // Answers by writing to the connection itself, byte by byte, slowly, or not at all (hostile servers).
    using RawHandler = std::function<void(QTcpSocket *, const Request &)>;

    explicit LocalHttpServer(QObject *parent = nullptr);
    ~LocalHttpServer() override;

    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }
    // "http://127.0.0.1:<port>"
    QString origin() const;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    void setRawHandler(RawHandler handler) { m_rawHandler = std::move(handler); }
    void respondWith(int status, const QByteArray &body,
                     const QByteArray &contentType = QByteArrayLiteral("application/json"));
    void neverAnswer();

    const QList<Request> &requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // Runs the event loop until `count` requests have come or the timeout passes.
    bool waitForRequests(int count, int timeoutMs = 5000);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);

    QTcpServer m_server;
    Handler m_handler;
    RawHandler m_rawHandler;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
};
