// The usage-analytics client against a recorder on 127.0.0.1.
#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "platform/net/AnalyticsClient.h"
#include "platform/preferences/Preferences.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpServer>

#include <gtest/gtest.h>

namespace {

// Taken from the client itself, so the tests write the same setting that it reads.
const QString kEndpointKey = QString::fromLatin1(AnalyticsClient::kEndpointKey);
const QString kAppID = QStringLiteral("6F1D3B0C-2A4E-4C8B-9E55-1D2C3B4A5F60");

// The endpoint lives in Preferences, outside the fixture, so it is removed after each test;
// otherwise the next one would start with the address of a recorder that is gone.
class Analytics : public ::testing::Test {
protected:
    void TearDown() override { Preferences::remove(kEndpointKey); }
    // A body that is not a JSON object gives an empty object, so the checks on its values fail
    // without a crash.
    static QJsonObject json(const LocalHttpServer::Request &request)
    {
        return QJsonDocument::fromJson(request.body).object();
    }
};

TEST_F(Analytics, PostsEachSignalAsJsonInTheOrderSent)
{
    LocalHttpServer recorder;
    ASSERT_TRUE(recorder.isListening());
    Preferences::setText(kEndpointKey, recorder.origin() + QStringLiteral("/v1/signals"));
    AnalyticsClient client(kAppID);
    QSignalSpy finished(&client, &AnalyticsClient::signalFinished);

    // The three signals go out with no wait between them, so the recorder's order shows whether
    // the client keeps the order of sending.
    client.sendSignal(QStringLiteral("appLaunched"));
    client.sendSignal(QStringLiteral("translationCompleted"), {{QStringLiteral("engine"), QStringLiteral("DeepL")}});
    client.sendSignal(QStringLiteral("dragTranslationCompleted"),
                      {{QStringLiteral("trigger"), QStringLiteral("doubleCopy")},
                       {QStringLiteral("engine"), QStringLiteral("Apple Translation")}});
    ASSERT_TRUE(testsupport::waitFor([&] { return finished.count() == 3; }));

    ASSERT_EQ(recorder.requests().size(), 3);
    QStringList names;
    for (const auto &request : recorder.requests()) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path(), QStringLiteral("/v1/signals"));
        EXPECT_EQ(request.header("content-type"), "application/json");
        const QJsonObject body = json(request);
        EXPECT_EQ(body.value(QStringLiteral("appID")).toString(), kAppID);
        EXPECT_FALSE(body.value(QStringLiteral("timestamp")).toString().isEmpty());
        names.append(body.value(QStringLiteral("signal")).toString());
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("appLaunched"), QStringLiteral("translationCompleted"),
                                  QStringLiteral("dragTranslationCompleted")}));
    EXPECT_EQ(json(recorder.requests().at(0)).value(QStringLiteral("parameters")).toObject(), QJsonObject());
    // Objects compare by key and value, so the order of the parameters does not matter.
    EXPECT_EQ(json(recorder.requests().at(2)).value(QStringLiteral("parameters")).toObject(),
              (QJsonObject{{QStringLiteral("trigger"), QStringLiteral("doubleCopy")},
                           {QStringLiteral("engine"), QStringLiteral("Apple Translation")}}));
    for (const QList<QVariant> &args : finished)
        EXPECT_TRUE(args.at(1).toBool());
}

// Being off differs from failing: signalFinished is not emitted at all, while a signal that was
// tried and failed emits it with false.
TEST_F(Analytics, IsOffWithoutAUsableEndpoint)
{
    LocalHttpServer recorder;
    struct Case {
        // No value means that the setting is removed, which is a different case from a stored
        // empty text.
        std::optional<QString> endpoint;
        const char *why;
    };
    const Case cases[] = {
        {std::nullopt, "unset"},
        {QStringLiteral(""), "empty"},
        {QStringLiteral("   "), "blank"},
        {QStringLiteral("http://192.0.2.7/signals"), "plain http to another computer"},
        {QStringLiteral("ftp://127.0.0.1/x"), "another scheme"},
        {QStringLiteral("not a url at all"), "not an address"},
    };
    for (const Case &c : cases) {
        if (c.endpoint)
            Preferences::setText(kEndpointKey, *c.endpoint);
        else
            Preferences::remove(kEndpointKey);
        AnalyticsClient client(kAppID);
        QSignalSpy finished(&client, &AnalyticsClient::signalFinished);
        client.sendSignal(QStringLiteral("appLaunched"));
        // The condition is never true, so this just runs the event loop for 100 ms and gives an
        // unwanted signal time to finish and be counted.
        testsupport::waitFor([] { return false; }, 100);
        EXPECT_EQ(finished.count(), 0) << c.why;
        EXPECT_TRUE(AnalyticsClient::endpoint().isEmpty()) << c.why;
    }
    EXPECT_TRUE(recorder.requests().isEmpty());
}

TEST_F(Analytics, FailuresAreSilentAndTheNextSignalStillGoesOut)
{
    // A port that nobody listens on any more.
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Once the server is closed nothing listens there, so
    // a connection is refused at once and no long timeout is needed.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 deadPort = closed.serverPort();
    closed.close();

    LocalHttpServer recorder;
    int answered = 0;
    recorder.setHandler([&](const LocalHttpServer::Request &) {
        LocalHttpServer::Response response;
        // The first request gets a 500 and each later one a 204, so `first` fails and `second`
        // succeeds.
        response.status = ++answered == 1 ? 500 : 204;
        return response;
    });

    Preferences::setText(kEndpointKey, QStringLiteral("http://127.0.0.1:%1/").arg(deadPort));
    AnalyticsClient client(kAppID);
    QSignalSpy finished(&client, &AnalyticsClient::signalFinished);
    client.sendSignal(QStringLiteral("appLaunched"));
    // The failure has to be in before the endpoint changes, so that this signal surely went to the
    // dead port.
    ASSERT_TRUE(testsupport::waitFor([&] { return finished.count() == 1; }));
    EXPECT_FALSE(finished.at(0).at(1).toBool()) << "connection refused";

    // The client made earlier must pick up the new address, so the endpoint cannot be read only in
    // its constructor.
    Preferences::setText(kEndpointKey, recorder.origin() + QStringLiteral("/"));
    client.sendSignal(QStringLiteral("first"));
    client.sendSignal(QStringLiteral("second"));
    // Three counts the refused signal too; entries 1 and 2 of the spy belong to `first` and
    // `second`.
    ASSERT_TRUE(testsupport::waitFor([&] { return finished.count() == 3; }));
    EXPECT_FALSE(finished.at(1).at(1).toBool()) << "a 500 answer";
    EXPECT_TRUE(finished.at(2).at(1).toBool()) << "the next one after a failure";
    // Two requests for two signals: the 500 is not tried again, and the signal refused earlier is
    // not sent later.
    EXPECT_EQ(recorder.requests().size(), 2);
}

// The shared client belongs to the whole process. The null check holds only as long as nothing has
// called initialize() before, so other tests in this program must not configure it first.
TEST_F(Analytics, TheProgramWideClientIsConfiguredOnce)
{
    LocalHttpServer recorder;
    Preferences::setText(kEndpointKey, recorder.origin() + QStringLiteral("/"));
    AnalyticsClient::send(QStringLiteral("beforeConfiguration")); // dropped: nothing is configured yet
    EXPECT_EQ(AnalyticsClient::shared(), nullptr);

    AnalyticsClient::initialize(kAppID);
    // The second call must change nothing: appID() still gives the first identifier.
    AnalyticsClient::initialize(QStringLiteral("another identifier"));
    ASSERT_NE(AnalyticsClient::shared(), nullptr);
    EXPECT_EQ(AnalyticsClient::shared()->appID(), kAppID);

    AnalyticsClient::send(QStringLiteral("appLaunched"));
    // The single request must be appLaunched. Had the early signal been queued and not dropped, it
    // would arrive as well, ahead of this one.
    ASSERT_TRUE(testsupport::waitFor([&] { return recorder.requests().size() == 1; }));
    // The recorder has the request, but its answer may still be on the way to the client, so
    // events run once more before the recorder goes away.
    testsupport::processEvents();
    EXPECT_EQ(json(recorder.requests().first()).value(QStringLiteral("signal")).toString(), QStringLiteral("appLaunched"));
}

} // namespace
