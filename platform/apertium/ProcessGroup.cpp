/*
 * Puts a child process in a session of its own before it starts, so that one signal can later
 * reach its whole group.
 */
#include "platform/apertium/ProcessGroup.h"

#include <QProcess>

#include <csignal>
#include <unistd.h>

void ProcessGroup::prepare(QProcess &process)
{
    process.setChildProcessModifier([] { ::setsid(); });
}

void ProcessGroup::kill(QProcess &process)
{
    // The id is 0 when nothing is running, and signalling group 0 would hit this program's own
    // group.
    const qint64 pid = process.processId();
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    process.kill();
}
