// The real quillora program started in the private desktop session: the launch order seen by a local analytics
// recorder, first run versus a returning user, and a second start that exits with a clear message.
#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "platform/net/AnalyticsClient.h"
#include "platform/preferences/Preferences.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString kProgram = QStringLiteral(QUILLORA_BINARY_DIR "/app/quillora");
const QString kCompleted = QStringLiteral("com.quillora.hasCompletedOnboarding");

// The program's tray icon window, reparented into the tray host (a window nested below a top-level one).
bool trayIconIsEmbedded()
{
    QProcess tree;
    tree.start(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    // A failed listing counts as "not yet", and the caller's wait simply asks again.
    if (!tree.waitForFinished(5000))
        return false;
    for (const QByteArray &line : tree.readAllStandardOutput().split('\n')) {
        // The count of blanks around the line tells how deep the window is nested: 8 leading
        // blanks pass, 5 do not.
        const qsizetype indent = line.size() - line.trimmed().size();
        if (line.contains("(\"quillora\" \"Quillora\")") && indent > 6)
            return true;
    }
    return false;
}

// Runs up to two copies of the program on the same settings and the same runtime folder, with a
// local recorder in place of the analytics server. Each test starts copies with `start`, follows
// them through their standard error and compares what the recorder received.
class Launch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip leaves out the test body but not `TearDown`, which therefore has to cope with
        // processes that were never started.
        if (!testsupport::inDesktopSession())
            GTEST_SKIP() << "needs the private desktop session";
        ASSERT_TRUE(m_runtime.isValid());
        ASSERT_TRUE(m_recorder.isListening());
        // Set before a test calls `start`, so that even the first signal of a launch reaches the
        // recorder.
        Preferences::setText(QString::fromLatin1(AnalyticsClient::kEndpointKey),
                             m_recorder.origin() + QStringLiteral("/signals"));
    }
    void TearDown() override
    {
        // The copies are stopped before the settings are removed, since a running one could write
        // a key again. Each gets five seconds to quit by itself before it is killed.
        for (QProcess *p : {&m_first, &m_second}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000)) {
                    p->kill();
                    p->waitForFinished(5000);
                }
            }
        }
        // A target language left behind would make the next first-run test see a returning user.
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
        // Keeps standard error apart from standard output, since the messages the tests look for
        // are read from standard error.
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(kProgram, {});
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_TRUE(process.waitForStarted(10000)) << qPrintable(process.errorString());
    }

    // Collects standard error in `m_output` until the fragment turns up or the time is over. Text
    // from earlier calls stays there, so a message that came along with a previous one is still
    // found.
    bool waitForOutput(QProcess &process, const QByteArray &fragment, int timeoutMs = 20000)
    {
        return testsupport::waitFor(
            [&] {
                // Appended, not replaced: a message may arrive in pieces over several reads.
                m_output += process.readAllStandardError();
                return m_output.contains(fragment);
            },
            timeoutMs);
    }

    // Signal names in the order the recorder lists the requests. A body without a readable name
    // gives an empty string, so the list stays as long as the list of requests.
    QStringList signalNames() const
    {
        QStringList names;
        for (const auto &request : m_recorder.requests())
            names.append(QJsonDocument::fromJson(request.body).object().value(QStringLiteral("signal")).toString());
        return names;
    }

    // Members are destroyed in reverse order, so the processes go before the recorder and the
    // runtime folder they use.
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
    // `value(0)` gives an empty string for an empty list, so a missing signal is a failed
    // comparison and not a crash.
    EXPECT_EQ(signalNames().value(0), QStringLiteral("appLaunched"));
    EXPECT_FALSE(Preferences::contains(kCompleted)) << "nothing marks a first run as done";
    EXPECT_EQ(m_first.state(), QProcess::Running);
    EXPECT_TRUE(testsupport::waitFor(&trayIconIsEmbedded, 10000)) << "the tray icon sits in the tray host";
}

TEST_F(Launch, AReturningUserIsMarkedAsOnboarded)
{
    // A stored target language is enough to count as a returning user; it must be there before the
    // start.
    Preferences::setText(QStringLiteral("com.quillora.targetLanguageCode"), QStringLiteral("es"));
    start(m_first);
    ASSERT_TRUE(waitForOutput(m_first, "onboarding was completed before")) << m_output.constData();
    // The program itself has written this key, as the test stored only the language.
    EXPECT_EQ(Preferences::text(kCompleted).value_or(QString()), QStringLiteral("true"));
    ASSERT_TRUE(m_recorder.waitForRequests(1, 10000));
    EXPECT_EQ(signalNames().value(0), QStringLiteral("appLaunched"));
}

TEST_F(Launch, ASecondStartExitsWithAClearMessageAndTheFirstSaysSoInItsTray)
{
    start(m_first);
    // The first copy must be fully up before the second starts, or it would be open which of them
    // is refused.
    ASSERT_TRUE(waitForOutput(m_first, "Launch finished")) << m_output.constData();
    // Waits for the first copy's own signal, so that the full list compared below already holds
    // it.
    ASSERT_TRUE(m_recorder.waitForRequests(1, 10000));

    start(m_second);
    ASSERT_TRUE(m_second.waitForFinished(20000));
    EXPECT_EQ(m_second.exitStatus(), QProcess::NormalExit);
    // The refusal is an orderly exit with status 1, not a crash, and its message names the process
    // number of the copy that runs.
    EXPECT_EQ(m_second.exitCode(), 1);
    const QString message = QString::fromLocal8Bit(m_second.readAllStandardError());
    EXPECT_TRUE(message.contains(QStringLiteral("Quillora is already running (process %1).").arg(m_first.processId())))
        << qPrintable(message);

    // Started from a launcher, nobody reads that message: the running copy shows it in its tray.
    EXPECT_TRUE(waitForOutput(m_first, "A second start was refused")) << m_output.constData();
    // The whole list is compared, so one more signal from either copy fails the test.
    EXPECT_EQ(signalNames(), QStringList{QStringLiteral("appLaunched")}) << "the second copy sent nothing";
    EXPECT_EQ(m_first.state(), QProcess::Running);
}

TEST_F(Launch, SigtermAndSigintQuitLikeTheQuitCommand)
{
    // The path is built from XDG_DATA_HOME, which the program inherits through the environment
    // passed in `start`.
    const QString store = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Quillora/default.store");
    for (const auto &[signalName, number] : {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGINT", SIGINT}}) {
        SCOPED_TRACE(signalName);
        // Without this, "Launch finished" from the SIGTERM round would satisfy the wait of the
        // SIGINT round before the new process is ready.
        m_output.clear();
        start(m_first);
        ASSERT_TRUE(waitForOutput(m_first, "Launch finished")) << m_output.constData();
        // The write-ahead log lies beside the store while it is open. Seeing it here gives its
        // absence after the exit a meaning.
        ASSERT_TRUE(QFile::exists(store + QStringLiteral("-wal"))) << "the history store is open";
        ::kill(pid_t(m_first.processId()), number);
        ASSERT_TRUE(m_first.waitForFinished(10000));
        // Fetches what was written between the last wait and the exit, which includes the quitting
        // messages checked below.
        m_output += m_first.readAllStandardError();
        EXPECT_EQ(m_first.exitStatus(), QProcess::NormalExit) << m_output.constData();
        EXPECT_EQ(m_first.exitCode(), 0);
        // The expected text is put together for each round, for example "Quitting on SIGTERM".
        EXPECT_TRUE(m_output.contains(QByteArray(QByteArray("Quitting on ") + signalName))) << m_output.constData();
        EXPECT_TRUE(m_output.contains("The history is closed and the shortcuts are released."));
        EXPECT_FALSE(QFile::exists(store + QStringLiteral("-wal"))) << "the store's journal was folded back: closed";
    }
}

// Needs neither the fixture nor a desktop session: each case sets up its own display variables and
// expects the program to give up at once.
TEST(LaunchWithoutX11, SaysSoPlainlyAndExitsWithStatusOne)
{
    const struct {
        const char *name;
        QMap<QString, QString> set;
        const char *expected;
    } cases[] = {
        {"no display at all", {}, "Quillora needs an X11 session: no X display is set (DISPLAY is empty)."},
        {"only Wayland", {{QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-0")}},
         "Quillora needs an X11 session: this is a Wayland session without an X display (DISPLAY is not set)."},
        {"a display nobody serves", {{QStringLiteral("DISPLAY"), QStringLiteral(":987")}},
         "Quillora needs an X11 session: the X display \":987\" cannot be opened."},
    };
    for (const auto &c : cases) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // All three are removed first, so that a case sees just the variables it sets; an
        // inherited DISPLAY would let the program start normally.
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(name));
        for (auto it = c.set.begin(); it != c.set.end(); ++it)
            env.insert(it.key(), it.value());
        // A fresh runtime folder for each case keeps another copy's lock from causing a different
        // refusal.
        QTemporaryDir runtime;
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(kProgram, {});
        ASSERT_TRUE(program.waitForFinished(20000)) << c.name;
        // A toolkit that aborts for want of a display would end as a crash; a normal exit shows
        // that the program noticed first.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << c.name << ": the toolkit aborted";
        EXPECT_EQ(program.exitCode(), 1) << c.name;
        // The whole of standard error has to match, so an additional warning beside the message
        // fails the case too.
        EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardError()).trimmed(), QString::fromUtf8(c.expected))
            << c.name;
    }
}

} // namespace
