#pragma once

// The program's own memory as the system counts it.
namespace ProcessMemory {

// Hands heap memory that has been freed back to the system. The C library otherwise keeps freed pages for later
// allocations, so a burst of work (the launch) would stay resident while the program idles in the tray.
void releaseFreedMemory();

} // namespace ProcessMemory
