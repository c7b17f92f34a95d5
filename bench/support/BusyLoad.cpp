#include "BusyLoad.h"

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

void BusyLoad::start(int children, unsigned lifetimeSeconds)
{
    stop();
    const pid_t parent = getpid();
    for (int i = 0; i < children; ++i) {
        const pid_t pid = fork();
        if (pid == 0) {
            // Only async-signal-safe calls here: the parent has threads.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(0);
            alarm(lifetimeSeconds); // the default action ends the process
            volatile unsigned long spin = 0;
            for (;;)
                spin = spin + 1;
        }
        if (pid > 0)
            m_children.push_back(pid);
    }
}

void BusyLoad::stop()
{
    for (const pid_t pid : m_children)
        kill(pid, SIGKILL);
    for (const pid_t pid : m_children)
        waitpid(pid, nullptr, 0);
    m_children.clear();
}

int BusyLoad::running() const
{
    int alive = 0;
    for (const pid_t pid : m_children) {
        siginfo_t info{};
        // Looks without reaping: a child that ended stays waitable for stop().
        if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0)
            ++alive;
    }
    return alive;
}

} // namespace bench
