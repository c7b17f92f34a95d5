/*
 * Runs the shared HTTP client against small servers on this computer and checks what it sends,
 * what it refuses and how it reports the end of a request. A test sets up a server's answer,
 * builds a request with a key header and a JSON body, and waits for a result that is either an
 * answer or an error. An answer with any HTTP status counts as a result; errors are for requests
 * that were refused, timed out or broke off. The servers also record what reached them, which
 * shows that a refused request or a redirect to elsewhere never left the client.
 */
#include "AwaitResult.h"
#include "LocalHttpServer.h"
#include "QtPrinters.h"
#include "platform/net/HttpClient.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

using testsupport::awaitResult;

namespace {

// No method is set, yet the first test expects a POST to arrive. The Authorization value stands
// for a key, so that the redirect test can follow where it goes.
HttpRequest requestTo(const QString &url)
{
    HttpRequest request;
    request.url = QUrl(url);
    request.headers = {{"Content-Type", "application/json"}, {"Authorization", "Key secret"}};
    request.body = "{\"a\":1}";
    return request;
}

// Text for failed checks. The empty optional, meaning that no result came in time, has to be
// handled first, since reading through it would be undefined.
QString failureText(const std::optional<Result<HttpResponse>> &result)
{
    if (!result)
        return QStringLiteral("<no result>");
    if (result->ok())
        return QStringLiteral("<answer %1>").arg(result->value().status);
    return result->error().localizedDescription();
}

} // namespace

// ok() says that a complete answer came, not that the server was content: a 404 or 503 is ok()
// here, and the caller has to look at the status.
TEST(HttpClient, EveryStatusIsHandedUpWithItsBody)
{
    LocalHttpServer server;
    ASSERT_TRUE(server.isListening());
    for (const int status : {200, 201, 400, 401, 403, 404, 429, 456, 500, 503}) {
        // The body repeats the status, as in {"status":429}, so an answer left over from an
        // earlier round would be noticed.
        const QByteArray body = "{\"status\":" + QByteArray::number(status) + "}";
        server.respondWith(status, body);
        const auto result = awaitResult(HttpClient::shared().send(requestTo(server.origin() + "/x")));
        ASSERT_TRUE(result && result->ok()) << status << ": " << failureText(result).toStdString();
        EXPECT_EQ(result->value().status, status);
        EXPECT_EQ(result->value().body, body) << status;
    }
    // Guards last(), which must not be called on an empty list.
    ASSERT_FALSE(server.requests().isEmpty());
    const LocalHttpServer::Request &sent = server.requests().last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path(), "/x");
    EXPECT_EQ(sent.header("Authorization"), "Key secret");
    EXPECT_EQ(sent.body, "{\"a\":1}");
}

TEST(HttpClient, NoTransferWithinTheTimeoutIsATimeout)
{
    LocalHttpServer server;
    server.neverAnswer();
    HttpRequest request = requestTo(server.origin() + "/slow");
    request.timeoutMs = 300;
    const auto result = awaitResult(HttpClient::shared().send(request));
    ASSERT_TRUE(result && !result->ok()) << failureText(result).toStdString();
    EXPECT_EQ(result->error().localizedDescription(), "The request timed out.");
    // Callers can tell a timeout from a request that was cancelled.
    EXPECT_FALSE(result->error().isCancellation());
}

TEST(HttpClient, RefusesWhatMustNotBeSent)
{
    LocalHttpServer server;
    struct Case {
        HttpRequest request;
        const char *why;
    };
    // The requests with bad headers go to a live, permitted server, so the header alone can be the
    // reason for refusal, and one that slipped through would show in server.requests().
    HttpRequest lineBreakKey = requestTo(server.origin() + "/x");
    lineBreakKey.headers.append(std::pair<QByteArray, QByteArray>("X-Key", "abc\ndef"));
    HttpRequest carriageReturn = requestTo(server.origin() + "/x");
    carriageReturn.headers.append(std::pair<QByteArray, QByteArray>("X-Key", "abc\r"));
    HttpRequest tab = requestTo(server.origin() + "/x");
    tab.headers.append(std::pair<QByteArray, QByteArray>("X-Key", "a\tb"));
    HttpRequest del = requestTo(server.origin() + "/x");
    del.headers.append(std::pair<QByteArray, QByteArray>("X-Key", "abc\x7f"));
    const Case cases[] = {
        {requestTo(QStringLiteral("http://example.com/x")), "plain http to another host"},
        {requestTo(QStringLiteral("http://10.0.0.1/x")), "plain http to a private address"},
        {requestTo(QStringLiteral("ftp://127.0.0.1/x")), "another scheme"},
        {requestTo(QStringLiteral("not a url")), "no URL"},
        {lineBreakKey, "a line break in a header value"},
        {carriageReturn, "a carriage return"},
        {tab, "a tab"},
        {del, "DEL"},
    };
    for (const Case &c : cases) {
        const auto result = awaitResult(HttpClient::shared().send(c.request));
        ASSERT_TRUE(result && !result->ok()) << c.why;
        // The error text must not repeat the header value, which may be a key. Three of the bad
        // values contain "abc".
        EXPECT_FALSE(result->error().localizedDescription().contains(QStringLiteral("abc"))) << c.why;
    }
    // Lets a connection that was started by mistake reach the server before the count is checked.
    testsupport::processEvents();
    EXPECT_TRUE(server.requests().isEmpty());

    EXPECT_TRUE(HttpClient::isAllowedUrl(QUrl(QStringLiteral("https://api.deepl.com/v2/translate"))));
    EXPECT_TRUE(HttpClient::isAllowedUrl(QUrl(QStringLiteral("http://127.0.0.1:8080/x"))));
    EXPECT_TRUE(HttpClient::isAllowedUrl(QUrl(QStringLiteral("http://[::1]:8080/x"))));
    EXPECT_TRUE(HttpClient::isAllowedUrl(QUrl(QStringLiteral("http://localhost/x"))));
    EXPECT_FALSE(HttpClient::isAllowedUrl(QUrl(QStringLiteral("http://127.0.0.1.example.com/x"))));
}

TEST(HttpClient, RedirectsOnlyToTheSameOrigin)
{
    // Both servers are on the same host and differ only in their port, which is enough to make
    // them different origins.
    LocalHttpServer other;
    LocalHttpServer server;
    const QByteArray elsewhere = other.origin().toUtf8() + "/stolen";
    server.setHandler([elsewhere](const LocalHttpServer::Request &request) {
        LocalHttpServer::Response response;
        if (request.path() == QLatin1String("/same")) {
            response.status = 307;
            response.headers = {{"Location", "/final"}};
        } else if (request.path() == QLatin1String("/away")) {
            response.status = 307;
            response.headers = {{"Location", elsewhere}};
        } else {
            response.body = "done";
        }
        return response;
    });

    const auto same = awaitResult(HttpClient::shared().send(requestTo(server.origin() + "/same")));
    ASSERT_TRUE(same && same->ok()) << failureText(same).toStdString();
    EXPECT_EQ(same->value().status, 200);
    EXPECT_EQ(same->value().body, "done");
    // The call to /same leaves two requests: the first answered with the 307, the second for
    // /final. Entry 1 is the followed one, and it must still carry the key and the body.
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().at(1).header("Authorization"), "Key secret");
    EXPECT_EQ(server.requests().at(1).body, "{\"a\":1}") << "a 307 keeps the method and body";

    const auto away = awaitResult(HttpClient::shared().send(requestTo(server.origin() + "/away")));
    ASSERT_TRUE(away && !away->ok()) << failureText(away).toStdString();
    EXPECT_EQ(away->error().localizedDescription(),
              "The server redirected the request to another host; the redirect was not followed.");
    testsupport::processEvents();
    EXPECT_TRUE(other.requests().isEmpty()) << "the key never reaches another port";
}

TEST(HttpClient, ATransportFailureIsAPlatformError)
{
    // The system picks a free port, and closing the server leaves it with no listener, so the
    // connection fails without any HTTP answer.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    const auto result =
        awaitResult(HttpClient::shared().send(requestTo(QStringLiteral("http://127.0.0.1:%1/x").arg(port))));
    ASSERT_TRUE(result && !result->ok());
    ASSERT_TRUE(result->error().is<PlatformError>());
    EXPECT_EQ(result->error().as<PlatformError>()->domain(), "network");
    EXPECT_FALSE(result->error().localizedDescription().isEmpty());
}

namespace {

// Writes `part` to the connection every `intervalMs` until it closes (or `times` writes are done).
void trickle(QTcpSocket *socket, const QByteArray &part, int intervalMs, int times = -1)
{
    // The timer is a child of the socket, and the socket is also the context of the connection, so
    // no write can happen after the socket is deleted.
    auto *timer = new QTimer(socket);
    // Shared because the count has to outlive this function and change inside the lambda. With 20
    // there are 20 writes and the next tick stops the timer; -1 never reaches 0, so the writing
    // goes on.
    auto left = std::make_shared<int>(times);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, part, left, timer] {
        if (*left == 0) {
            timer->stop();
            return;
        }
        if (*left > 0)
            --*left;
        socket->write(part);
    });
    timer->start(intervalMs);
}

} // namespace

// Servers that answer too slowly, too much or not to the end: each request ends, as a failure with its own text.
TEST(HttpClient, HostileServersEndTheRequest)
{
    // The handlers write raw bytes to the socket, which allows answers that are malformed or cut
    // short. The expected texts come from the client's own functions, so a change of wording does
    // not break the table.
    struct Case {
        const char *why;
        LocalHttpServer::RawHandler answer;
        QString expected;
    };
    const int deadlineMs = 1500;
    const qint64 bound = 256 * 1024;
    const Case cases[] = {
        {"a byte every 100 ms: the deadline holds for the whole request, not per byte",
         [](QTcpSocket *socket, const LocalHttpServer::Request &) {
             socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 40\r\n\r\n");
             // 40 bytes at 100 ms each take about 4 s. No single gap comes near the 1500 ms limit,
             // so only a deadline for the whole request ends this one.
             trickle(socket, "x", 100);
         },
         HttpClient::timedOutText()},
        {"an endless chunked body",
         [](QTcpSocket *socket, const LocalHttpServer::Request &) {
             socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
             // Each chunk holds 0x4000, or 16384, bytes. Sixteen of them make exactly 262144, the
             // bound, and the seventeenth goes over it.
             trickle(socket, "4000\r\n" + QByteArray(0x4000, 'x') + "\r\n", 1);
         },
         HttpClient::tooLargeText(bound)},
        {"a huge body announced by its length",
         [](QTcpSocket *socket, const LocalHttpServer::Request &) {
             socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 52428800\r\n\r\n");
             // Only 64 KiB are sent and then nothing more, which is below the bound. The announced
             // length has to be the reason for refusal; a client that counted just the received
             // bytes would end with the timeout text.
             socket->write(QByteArray(64 * 1024, 'x'));
         },
         HttpClient::tooLargeText(bound)},
        {"a huge body without a length, ended by closing",
         [](QTcpSocket *socket, const LocalHttpServer::Request &) {
             socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
             // Four writes of 64 KiB reach the bound exactly and the fifth passes it. No length
             // was announced, so the client has to count what arrives.
             trickle(socket, QByteArray(64 * 1024, 'x'), 1, 20);
         },
         HttpClient::tooLargeText(bound)},
        {"a 200 whose connection drops mid-body is no answer",
         [](QTcpSocket *socket, const LocalHttpServer::Request &) {
             // Only 16 of the 100 announced bytes are sent. The status 200 has already arrived,
             // but part of a body must not be handed up as an answer.
             socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n"
                           "{\"translations\":");
             socket->flush();
             // The flush and the 50 ms give the headers and the partial body time to reach the
             // client before the connection closes.
             QTimer::singleShot(50, socket, [socket] { socket->disconnectFromHost(); });
         },
         HttpClient::brokenOffText()},
        {"a 500 whose connection drops mid-body",
         [](QTcpSocket *socket, const LocalHttpServer::Request &) {
             // A complete 500 would be handed up with its body, as in the first test; with 1 of
             // 100 bytes it is a broken-off transfer instead.
             socket->write("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 100\r\n\r\n{");
             socket->flush();
             QTimer::singleShot(50, socket, [socket] { socket->disconnectFromHost(); });
         },
         HttpClient::brokenOffText()},
    };
    for (const Case &c : cases) {
        LocalHttpServer server;
        ASSERT_TRUE(server.isListening());
        server.setRawHandler(c.answer);
        HttpRequest request = requestTo(server.origin() + "/x");
        request.timeoutMs = deadlineMs;
        request.maxBodyBytes = bound;
        // Ten times the request's own deadline, so a request that never ends shows up as a missing
        // result and not as a slow timeout.
        const auto result = awaitResult(HttpClient::shared().send(request), 15000);
        ASSERT_TRUE(result) << c.why << ": the request never ended";
        ASSERT_FALSE(result->ok()) << c.why << ": " << failureText(result).toStdString();
        EXPECT_EQ(result->error().localizedDescription(), c.expected) << c.why;
        EXPECT_TRUE(result->error().is<PlatformError>()) << c.why;
    }

    // Answers right at the bound still arrive whole.
    LocalHttpServer server;
    // The bound itself is allowed: 262144 bytes pass, and only more than that is refused.
    server.respondWith(200, QByteArray(bound, 'y'));
    HttpRequest request = requestTo(server.origin() + "/x");
    request.maxBodyBytes = bound;
    const auto whole = awaitResult(HttpClient::shared().send(request));
    ASSERT_TRUE(whole && whole->ok()) << failureText(whole).toStdString();
    EXPECT_EQ(whole->value().body.size(), bound);
}

TEST(HttpClient, ANullHeaderValueIsSentEmpty)
{
    LocalHttpServer server;
    HttpRequest request = requestTo(server.origin() + "/x");
    // A null QByteArray, not just an empty one. The header must still be sent, which is why its
    // presence is checked apart from its value.
    request.headers.append({QByteArrayLiteral("X-Key"), QByteArray()});
    const auto result = awaitResult(HttpClient::shared().send(request));
    ASSERT_TRUE(result && result->ok()) << failureText(result).toStdString();
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(server.requests().at(0).hasHeader("X-Key"));
    EXPECT_EQ(server.requests().at(0).header("X-Key"), "");
}
