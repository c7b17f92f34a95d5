#pragma once

// The OpenMP runtime of the text-recognition library reads its thread limit once, when it is loaded, before
// main() runs; its own threads made recognitions many times slower under load. When OMP_THREAD_LIMIT is not set,
// this sets it to 1 and starts the program again in place (same process id, same arguments); it returns only
// when the limit was already set or the restart failed.
namespace OpenMpThreadLimit {

void ensureSingleThread(char **argv);

} // namespace OpenMpThreadLimit
