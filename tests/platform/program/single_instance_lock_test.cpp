// The single-instance lock: one holder at a time, taken over from a copy that died.
#include "platform/program/SingleInstanceLock.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(SingleInstanceLock, LivesInTheRuntimeFolder)
{
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        GTEST_SKIP() << "no runtime folder outside the desktop session";
    EXPECT_EQ(SingleInstanceLock::defaultPath(), qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/quillora.lock"));
}

TEST(SingleInstanceLock, ASecondHolderIsRefusedAndTold)
{
    QTemporaryDir dir;
    // The run folder does not exist yet, so an Acquired result also shows that the missing parent
    // gets created.
    const QString path = dir.path() + QStringLiteral("/run/quillora.lock");
    {
        SingleInstanceLock first(path);
        ASSERT_EQ(first.tryLock(), SingleInstanceLock::Outcome::Acquired);
        // The refusal holds between two objects of one process as well, which is why the holder
        // reported below is this very process.
        SingleInstanceLock second(path);
        EXPECT_EQ(second.tryLock(), SingleInstanceLock::Outcome::HeldElsewhere);
        EXPECT_EQ(second.holderPid(), QCoreApplication::applicationPid());
    }
    // Released with its holder.
    SingleInstanceLock again(path);
    EXPECT_EQ(again.tryLock(), SingleInstanceLock::Outcome::Acquired);
}

TEST(SingleInstanceLock, ALockLeftByACopyThatDiedIsTakenOver)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/quillora.lock");
    // A process that ran and ended: its pid is free now.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForFinished());
    // QProcess gives an id only for a running process, so 999999 is the number written when it
    // returns 0.
    const qint64 deadPid = gone.processId() ? gone.processId() : 999999;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The three lines are process id, program name and host name. The host is this machine, where
    // an id can be checked against the running processes.
    file.write(QByteArray::number(deadPid) + "\nquillora\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    file.close();

    SingleInstanceLock lock(path);
    EXPECT_EQ(lock.tryLock(), SingleInstanceLock::Outcome::Acquired);
}

TEST(SingleInstanceLock, AnUnwritableFolderIsReportedAsUnavailable)
{
    QTemporaryDir dir;
    // A regular file in the place of the lock's folder makes the path impossible to create. Unlike
    // removed write permission, this also stops root.
    QFile blocker(dir.path() + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SingleInstanceLock lock(dir.path() + QStringLiteral("/file/quillora.lock"));
    EXPECT_EQ(lock.tryLock(), SingleInstanceLock::Outcome::Unavailable);
}
