#include "platform/recognition/OpenMpThreadLimit.h"

#include <cstdlib>
#include <unistd.h>

namespace OpenMpThreadLimit {

void ensureSingleThread(char **argv)
{
    if (std::getenv("OMP_THREAD_LIMIT"))
        return;
    if (::setenv("OMP_THREAD_LIMIT", "1", 1) != 0)
        return;
    ::execv("/proc/self/exe", argv);
    // Still here: the restart failed; run on with the runtime's own default.
}

} // namespace OpenMpThreadLimit
