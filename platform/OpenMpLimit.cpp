#include "platform/OpenMpLimit.h"

#include <cstdlib>
#include <cstring>

#include <unistd.h>

void OpenMpLimit::ensureSingleThreaded(char **argv)
{
    const char *limit = std::getenv("OMP_THREAD_LIMIT");
    if (limit && std::strcmp(limit, "1") == 0)
        return;
    if (setenv("OMP_THREAD_LIMIT", "1", 1) != 0)
        return;
    execv("/proc/self/exe", argv);
    // Still here: the limit applies to child processes only; this one goes on as it is.
}
