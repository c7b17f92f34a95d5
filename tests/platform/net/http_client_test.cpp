#include "AwaitResult.h"
#include "LocalHttpServer.h"
#include "QtPrinters.h"
#include "platform/net/HttpClient.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <future>
#include <list>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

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
        } else if (request.path().startsWith(QLatin1String("/chain"))) {
            const int n = request.path().mid(6).toInt();
            response.status = 302;
            response.headers = {{"Location", n >= 8 ? QByteArray("/final") : "/chain" + QByteArray::number(n + 1)}};
        } else if (request.path() == QLatin1String("/loop")) {
            response.status = 302;
            response.headers = {{"Location", "/loop"}};
            response.body = "again";
        } else {
            response.body = "done";
        }
        return response;
    });

    const auto same = awaitResult(HttpClient::shared().send(requestTo(server.origin() + "/same")));
    ASSERT_TRUE(same && same->ok()) << failureText(same).toStdString();
    EXPECT_EQ(same->value().status, 200);
    EXPECT_EQ(same->value().body, "done");
    ASSERT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().at(1).header("Authorization"), "Key secret");
    EXPECT_EQ(server.requests().at(1).body, "{\"a\":1}") << "a 307 keeps the method and body";

    const auto away = awaitResult(HttpClient::shared().send(requestTo(server.origin() + "/away")));
    ASSERT_TRUE(away && !away->ok()) << failureText(away).toStdString();
    EXPECT_EQ(away->error().localizedDescription(),
              "The server redirected the request to another host; the redirect was not followed.");
    testsupport::processEvents();
    EXPECT_TRUE(other.requests().isEmpty()) << "the key never reaches another port";

    // A chain of redirects on the same origin is followed to its end, a 302 as a GET.
    server.clearRequests();
    const auto chain = awaitResult(HttpClient::shared().send(requestTo(server.origin() + "/chain0")));
    ASSERT_TRUE(chain && chain->ok()) << failureText(chain).toStdString();
    EXPECT_EQ(chain->value().body, "done");
    ASSERT_EQ(server.requests().size(), 10);
    EXPECT_EQ(server.requests().at(9).method, "GET");
    EXPECT_EQ(server.requests().at(9).path(), "/final");

    server.clearRequests();
    const auto loop = awaitResult(HttpClient::shared().send(requestTo(server.origin() + "/loop")));
    ASSERT_TRUE(loop && !loop->ok()) << failureText(loop).toStdString();
    EXPECT_EQ(loop->error().localizedDescription(), "The server redirected too many times.");
    EXPECT_EQ(server.requests().size(), HttpClient::kMaxRedirects + 1);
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
             trickle(socket, "x", 100);
         },
         HttpClient::timedOutText()},
        {"an endless chunked body",
         [](QTcpSocket *socket, const LocalHttpServer::Request &) {
             socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nTransfer-Encoding: chunked\r\n\r\n");
             trickle(socket, "4000\r\n" + QByteArray(0x4000, 'x') + "\r\n", 1);
         },
         HttpClient::tooLargeText(bound)},
        {"a huge body announced by its length",
         [](QTcpSocket *socket, const LocalHttpServer::Request &) {
             socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 52428800\r\n\r\n");
             socket->write(QByteArray(64 * 1024, 'x'));
         },
         HttpClient::tooLargeText(bound)},
        {"a huge body without a length, ended by closing",
         [](QTcpSocket *socket, const LocalHttpServer::Request &) {
             socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
             trickle(socket, QByteArray(64 * 1024, 'x'), 1, 20);
         },
         HttpClient::tooLargeText(bound)},
        // The connection closes right after the bytes that are sent: whether Qt sees the close while it reads the
        // body or only after it, the body is shorter than its declared length.
        {"a 200 whose connection drops mid-body is no answer",
         [](QTcpSocket *socket, const LocalHttpServer::Request &) {
             socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n"
                           "{\"translations\":");
             socket->disconnectFromHost();
         },
         HttpClient::brokenOffText()},
        {"a 500 whose connection drops mid-body",
         [](QTcpSocket *socket, const LocalHttpServer::Request &) {
             socket->write("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 100\r\n\r\n{");
             socket->disconnectFromHost();
         },
         HttpClient::brokenOffText()},
        {"a 500 whose connection drops before any of its body",
         [](QTcpSocket *socket, const LocalHttpServer::Request &) {
             socket->write("HTTP/1.1 500 Internal Server Error\r\nContent-Length: 100\r\n\r\n");
             socket->disconnectFromHost();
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
        const auto result = awaitResult(HttpClient::shared().send(request), 15000);
        ASSERT_TRUE(result) << c.why << ": the request never ended";
        ASSERT_FALSE(result->ok()) << c.why << ": " << failureText(result).toStdString();
        EXPECT_EQ(result->error().localizedDescription(), c.expected) << c.why;
        EXPECT_TRUE(result->error().is<PlatformError>()) << c.why;
    }

    // Answers right at the bound still arrive whole.
    LocalHttpServer server;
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

namespace {

// A server on threads of its own that answers every request with a 200 whose body has no length and no end (up
// to `limit` bytes a connection). It writes with blocking sends, only as fast as the client reads, so that its
// own memory stays flat: what the process holds beyond that is the client's.
class EndlessServer {
public:
    explicit EndlessServer(qint64 limit) : m_limit(limit)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
            || ::listen(m_listener, 32) != 0
            || ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_acceptor = std::thread([this] { accept(); });
    }
    ~EndlessServer()
    {
        m_stop = true;
        if (m_acceptor.joinable())
            m_acceptor.join();
        for (std::thread &connection : m_connections)
            connection.join();
        if (m_listener >= 0)
            ::close(m_listener);
    }
    quint16 port() const { return m_port; }
    qint64 bytesSent() const { return m_sent; }

private:
    void accept()
    {
        while (!m_stop) {
            pollfd ready{m_listener, POLLIN, 0};
            if (::poll(&ready, 1, 20) <= 0)
                continue;
            const int connection = ::accept(m_listener, nullptr, nullptr);
            if (connection >= 0)
                m_connections.emplace_back([this, connection] { serve(connection); });
        }
    }
    void serve(int connection)
    {
        const timeval wait{0, 20000};
        ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
        ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        QByteArray request;
        char in[4096];
        while (!m_stop && !request.contains("\r\n\r\n")) {
            const ssize_t got = ::recv(connection, in, sizeof in, 0);
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK))
                break;
            if (got > 0)
                request.append(in, got);
        }
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n";
        ::send(connection, head.constData(), head.size(), MSG_NOSIGNAL);
        static const QByteArray chunk(64 * 1024, 'x');
        qint64 sent = 0;
        while (!m_stop && sent < m_limit) {
            const ssize_t put = ::send(connection, chunk.constData(), chunk.size(), MSG_NOSIGNAL);
            if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                continue; // the client reads nothing just now
            if (put <= 0)
                break; // the client closed
            sent += put;
            m_sent += put;
        }
        ::close(connection);
    }

    qint64 m_limit;
    int m_listener = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_sent{0};
    std::thread m_acceptor;
    std::list<std::thread> m_connections; // only the acceptor adds, and it is joined first
};

// A figure of /proc/self/status in bytes ("VmRSS", "VmHWM").
qint64 processMemory(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(field + ':')))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

// Lowers the process' peak (VmHWM) to its present size, so that the peak of what follows can be read.
bool resetMemoryPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

} // namespace

// An answer without end fails at the size bound, and the memory it takes stays near the bound also with many
// requests in flight while this thread is busy (Qt's network thread must not read ahead of what is taken here).
TEST(HttpClient, AnEndlessAnswerIsCutOffNearTheBoundWithoutBeingHeldWhole)
{
    const qint64 MiB = 1024 * 1024;
    EndlessServer server(128 * MiB);
    ASSERT_NE(server.port(), 0);
    const struct {
        int requests;
        qint64 bound;
    } rounds[] = {{1, 4 * MiB}, {10, 1 * MiB}};
    for (const auto &round : rounds) {
        testsupport::processEvents();
        const qint64 before = processMemory("VmRSS");
        ASSERT_TRUE(resetMemoryPeak() || processMemory("VmHWM") <= before + 4 * MiB)
            << "the peak can be neither reset nor read from the present size";
        const qint64 sentBefore = server.bytesSent();

        std::vector<std::optional<Result<HttpResponse>>> results(round.requests);
        QObject context;
        for (int i = 0; i < round.requests; ++i) {
            HttpRequest request = requestTo(QStringLiteral("http://127.0.0.1:%1/endless").arg(server.port()));
            request.maxBodyBytes = round.bound;
            request.timeoutMs = 60000;
            HttpClient::shared().send(request).then(&context, [&results, i](Result<HttpResponse> r) {
                results[i].emplace(std::move(r));
            });
        }
        // This thread is kept busy for a while between stretches of its event loop, as under load.
        const auto allDone = [&] {
            return std::all_of(results.cbegin(), results.cend(), [](const auto &r) { return r.has_value(); });
        };
        for (int turn = 0; turn < 400 && !allDone(); ++turn) {
            QThread::msleep(100);
            QElapsedTimer stretch;
            stretch.start();
            while (!allDone() && !stretch.hasExpired(50))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        ASSERT_TRUE(allDone()) << round.requests << " requests: not all ended";
        const qint64 peak = processMemory("VmHWM") - before;
        for (const auto &result : results) {
            ASSERT_FALSE(result->ok()) << failureText(result).toStdString();
            EXPECT_EQ(result->error().localizedDescription(), HttpClient::tooLargeText(round.bound));
        }
        EXPECT_LT(peak, round.requests * round.bound * 3 + 24 * MiB)
            << round.requests << " requests bounded at " << round.bound << " bytes grew the process by " << peak
            << " bytes; the server sent " << (server.bytesSent() - sentBefore);
    }
}
