#include "platform/program/ProcessMemory.h"

#include <malloc.h>

namespace ProcessMemory {

void releaseFreedMemory()
{
    ::malloc_trim(0);
}

} // namespace ProcessMemory
