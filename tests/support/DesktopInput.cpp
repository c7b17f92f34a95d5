/*
 * Runs command-line tools as child processes and waits for them by turning the event loop instead
 * of blocking, so windows in the test program keep reacting meanwhile. clipboardText is built on
 * runCommand.
 */
#include "DesktopInput.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>

#include <gtest/gtest.h>

namespace testsupport {

void xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(waitFor([&] { return p.state() == QProcess::NotRunning; }, 10000)) << "xdotool did not finish";
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

void settle(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QString runCommand(const QString &program, const QStringList &args, const QByteArray &input)
{
    QProcess p;
    p.start(program, args);
    p.waitForStarted();
    // Null input leaves the channel open, while empty but non-null input closes it, so the command
    // sees end of input.
    if (!input.isNull()) {
        p.write(input);
        p.closeWriteChannel();
    }
    waitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString clipboardText()
{
    return runCommand(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
}

} // namespace testsupport
