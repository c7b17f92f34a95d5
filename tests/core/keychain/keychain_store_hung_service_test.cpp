// The API-key store where a Secret Service is announced on the bus but never answers: every call gives up
// after its timeout instead of hanging the program.
#include "TestSupport.h"
#include "core/keychain/KeychainStore.h"
#include "platform/secrets/SecretStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

TEST(KeychainStoreWithAHungSecretService, CallsGiveUpAfterTheirTimeout)
{
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "needs dbus-daemon";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // A private bus whose Secret Service is "activated" by a process that never takes the name, so every call
    // to it waits for the bus's activation timeout.
    QDir(dir.path()).mkpath(QStringLiteral("services"));
    // The shell writes its own pid here and then execs sleep, which keeps that pid, so the number
    // read at the end belongs to the sleeping process itself.
    const QString pidFile = dir.filePath(QStringLiteral("activated.pid"));
    QFile service(dir.filePath(QStringLiteral("services/org.freedesktop.secrets.service")));
    ASSERT_TRUE(service.open(QIODevice::WriteOnly));
    service.write("[D-BUS Service]\nName=org.freedesktop.secrets\nExec=/bin/sh -c 'echo $$ > " + pidFile.toUtf8()
                  + "; exec sleep 60'\n");
    service.close();
    QFile config(dir.filePath(QStringLiteral("bus.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("<busconfig><type>session</type><listen>unix:dir=" + dir.path().toUtf8()
                 + "</listen><servicedir>" + dir.filePath(QStringLiteral("services")).toUtf8()
                 + "</servicedir><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
    config.close();

    QProcess bus;
    // With --nofork the daemon stays the direct child of this QProcess, so terminate() reaches it.
    // --print-address is needed because unix:dir= names only a directory and the daemon picks the
    // socket name.
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config.fileName(),
                                              QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(bus.waitForStarted());
    ASSERT_TRUE(testsupport::waitFor([&] { return bus.canReadLine(); }, 10000));
    const QByteArray address = bus.readLine().trimmed();
    ASSERT_FALSE(address.isEmpty());
    // This must come before the first store call, which would otherwise look for the bus the
    // process inherited.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(loadKeychainItem(QStringLiteral("com.quillora.api.deepl")), std::nullopt);
    // restart() returns the time so far and begins again from zero, so the save is timed on its
    // own.
    const qint64 loadMs = timer.restart();
    EXPECT_FALSE(saveKeychainItem(QStringLiteral("com.quillora.api.deepl"), QStringLiteral("k")).ok());
    const qint64 saveMs = timer.elapsed();

    const int limit = SecretStore::timeoutMs() + 1500;
    EXPECT_LT(loadMs, limit);
    EXPECT_LT(saveMs, limit);
    // Two calls that failed at once would pass both upper limits, so this lower bound shows that
    // time was really spent waiting. It compares the sum with one timeout, so one of the two calls
    // may be quick.
    EXPECT_GE(loadMs + saveMs, SecretStore::timeoutMs()) << "the bus really did not answer";

    QFile pid(pidFile);
    if (pid.open(QIODevice::ReadOnly)) {
        const int activated = pid.readAll().trimmed().toInt();
        // Unreadable text converts to 0, and kill() with pid 0 would signal the test's whole
        // process group.
        if (activated > 0)
            ::kill(activated, SIGTERM);
    }
    bus.terminate();
    bus.waitForFinished(5000);
}
