// The real quillora program started in the private desktop session: the launch order seen by a local analytics
// recorder, first run versus a returning user, and a second start that exits with a clear message.
#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "platform/net/AnalyticsClient.h"
#include "platform/preferences/Preferences.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(QUILLORA_BINARY_DIR "/app/quillora");
const QString kCompleted = QStringLiteral("com.quillora.hasCompletedOnboarding");

// The program's tray icon window, reparented into the tray host (a window nested below a top-level one).
bool trayIconIsEmbedded()
{
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    if (!tree.waitForFinished(5000))
        return false;
    for (const QByteArray &line : tree.readAllStandardOutput().split('\n')) {
        const qsizetype indent = line.size() - line.trimmed().size();
        if (line.contains("(\"quillora\" \"Quillora\")") && indent > 6)
            return true;
    }
    return false;
}

class Launch : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::inDesktopSession())
            GTEST_SKIP() << "needs the private desktop session";
        ASSERT_TRUE(m_runtime.isValid());
        ASSERT_TRUE(m_recorder.isListening());
        Preferences::setText(QString::fromLatin1(AnalyticsClient::kEndpointKey),
                             m_recorder.origin() + QStringLiteral("/signals"));
    }
    void TearDown() override
    {
        for (QProcess *p : {&m_first, &m_second}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000)) {
                    p->kill();
                    p->waitForFinished(5000);
                }
            }
        }
        for (const QString &key : {QString::fromLatin1(AnalyticsClient::kEndpointKey), kCompleted,
                                   QStringLiteral("com.quillora.targetLanguageCode")})
            Preferences::remove(key);
    }

    // The program shares this test's private settings and data, with a runtime folder of its own (the lock).
    void start(QProcess &process)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(kProgram, {});
        ASSERT_TRUE(process.waitForStarted(10000)) << qPrintable(process.errorString());
    }

    bool waitForOutput(QProcess &process, const QByteArray &fragment, int timeoutMs = 20000)
    {
        return testsupport::waitFor(
            [&] {
                m_output += process.readAllStandardError();
                return m_output.contains(fragment);
            },
            timeoutMs);
    }

    QStringList signalNames() const
    {
        QStringList names;
        for (const auto &request : m_recorder.requests())
            names.append(QJsonDocument::fromJson(request.body).object().value(QStringLiteral("signal")).toString());
        return names;
    }

    QTemporaryDir m_runtime;
    LocalHttpServer m_recorder;
    QProcess m_first;
    QProcess m_second;
    QByteArray m_output;
};

TEST_F(Launch, AFirstRunSendsAppLaunchedFirstAndLeavesTheWizardDue)
{
    start(m_first);
    ASSERT_TRUE(waitForOutput(m_first, "the first-run wizard is due")) << m_output.constData();
    ASSERT_TRUE(m_recorder.waitForRequests(1, 10000));
    EXPECT_EQ(signalNames().value(0), QStringLiteral("appLaunched"));
    EXPECT_FALSE(Preferences::contains(kCompleted)) << "nothing marks a first run as done";
    EXPECT_EQ(m_first.state(), QProcess::Running);
    EXPECT_TRUE(testsupport::waitFor(&trayIconIsEmbedded, 10000)) << "the tray icon sits in the tray host";
}

TEST_F(Launch, AReturningUserIsMarkedAsOnboarded)
{
    Preferences::setText(QStringLiteral("com.quillora.targetLanguageCode"), QStringLiteral("es"));
    start(m_first);
    ASSERT_TRUE(waitForOutput(m_first, "onboarding was completed before")) << m_output.constData();
    EXPECT_EQ(Preferences::text(kCompleted).value_or(QString()), QStringLiteral("true"));
    ASSERT_TRUE(m_recorder.waitForRequests(1, 10000));
    EXPECT_EQ(signalNames().value(0), QStringLiteral("appLaunched"));
}

TEST_F(Launch, ASecondStartExitsWithAClearMessageAndTellsTheFirstNothing)
{
    start(m_first);
    ASSERT_TRUE(waitForOutput(m_first, "Launch finished")) << m_output.constData();
    ASSERT_TRUE(m_recorder.waitForRequests(1, 10000));

    start(m_second);
    ASSERT_TRUE(m_second.waitForFinished(20000));
    EXPECT_EQ(m_second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(m_second.exitCode(), 1);
    const QString message = QString::fromLocal8Bit(m_second.readAllStandardError());
    EXPECT_TRUE(message.contains(QStringLiteral("Quillora is already running (process %1).").arg(m_first.processId())))
        << qPrintable(message);

    testsupport::waitFor([] { return false; }, 300);
    EXPECT_EQ(signalNames(), QStringList{QStringLiteral("appLaunched")}) << "the second copy sent nothing";
    EXPECT_EQ(m_first.state(), QProcess::Running);
}

} // namespace
