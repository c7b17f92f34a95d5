#include "AwaitResult.h"
#include "platform/packagekit/PackageKitInstaller.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

#include <signal.h>

using testsupport::awaitResult;

namespace {

// A pkcon on PATH for the life of the object, with the given shell body; it notes its process id first.
class FakePkcon {
public:
    explicit FakePkcon(const QByteArray &body) : m_savedPath(qgetenv("PATH"))
    {
        QFile script(m_bin.path() + QStringLiteral("/pkcon"));
        if (script.open(QIODevice::WriteOnly)) {
            // exec keeps the process id, so with "exec sleep 60" the id noted here is that of the
            // sleep itself.
            script.write("#!/bin/sh\necho $$ > '" + pidFile().toLocal8Bit() + "'\n" + body + "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The system folders stay on PATH because the script bodies need sleep.
        qputenv("PATH", (m_bin.path() + QStringLiteral(":/usr/bin:/bin")).toLocal8Bit());
    }
    ~FakePkcon() { qputenv("PATH", m_savedPath); }

    QString pidFile() const { return m_bin.path() + QStringLiteral("/pid"); }
    // Gives 0 if the script never wrote its id, which isRunning() takes as not running.
    pid_t pid() const
    {
        QFile file(pidFile());
        return file.open(QIODevice::ReadOnly) ? pid_t(file.readAll().trimmed().toLongLong()) : 0;
    }

private:
    QTemporaryDir m_bin;
    QByteArray m_savedPath;
};

bool isRunning(pid_t pid)
{
    // Signal 0 delivers nothing and only probes; an error such as EPERM still means the process
    // exists. Ids of 0 or less are ruled out first because kill() would address a process group.
    return pid > 0 && (::kill(pid, 0) == 0 || errno != ESRCH);
}

} // namespace

// An install nobody answers (a permission prompt left open) ends within the bound, and its client is gone.
TEST(PackageKitInstaller, AnUnansweredInstallIsBoundedAndItsClientEnds)
{
    struct Case {
        const char *why;
        QByteArray body;
    };
    const Case cases[] = {
        {"a client that ends on the interrupt", "exec sleep 60"},
        {"a client that ignores the interrupt is killed", "trap '' INT\nwhile :; do sleep 0.1; done"},
    };
    for (const Case &c : cases) {
        FakePkcon pkcon(c.body);
        PackageKitInstaller installer;
        installer.setTimeoutMs(300);
        // The 15000 ms only keep the test from hanging; they leave room to go from interrupt to
        // kill after the 300 ms bound.
        const auto result = awaitResult(installer.install(QStringLiteral("apertium-fr-es")), 15000);
        ASSERT_TRUE(result) << c.why << ": never ended";
        ASSERT_FALSE(result->ok()) << c.why;
        EXPECT_EQ(result->error().localizedDescription(), PackageKitInstaller::timedOutText(QStringLiteral("apertium-fr-es")))
            << c.why;
        ASSERT_TRUE(result->error().is<PlatformError>());
        EXPECT_EQ(result->error().as<PlatformError>()->code(), PackageKitInstaller::kTimedOutCode) << c.why;
        EXPECT_FALSE(isRunning(pkcon.pid())) << c.why;
    }

    FakePkcon quick("exit 0");
    PackageKitInstaller installer;
    installer.setTimeoutMs(5000);
    const auto done = awaitResult(installer.install(QStringLiteral("apertium-fr-es")));
    ASSERT_TRUE(done && done->ok()) << "an install within the bound succeeds";
}

// PackageKit's client runs under a locale that exists, whatever the user's environment names.
TEST(PackageKitInstaller, TheClientRunsUnderALocaleThatExists)
{
    const QByteArray saved = qgetenv("LANG");
    const std::optional<QByteArray> savedLanguage =
        qEnvironmentVariableIsSet("LANGUAGE") ? std::optional(qgetenv("LANGUAGE")) : std::nullopt;
    qputenv("LANG", "xx_XX.UTF-8");
    qputenv("LANGUAGE", "xx");
    FakePkcon pkcon("[ \"$LC_ALL\" = C.UTF-8 ] && [ \"$LANG\" = C.UTF-8 ] && [ -z \"${LANGUAGE+set}\" ] || exit 3");
    PackageKitInstaller installer;
    const auto done = awaitResult(installer.install(QStringLiteral("apertium-fr-es")));
    qputenv("LANG", saved);
    savedLanguage ? qputenv("LANGUAGE", *savedLanguage) : qunsetenv("LANGUAGE");
    ASSERT_TRUE(done);
    EXPECT_TRUE(done->ok()) << done->error().localizedDescription().toStdString();
}
