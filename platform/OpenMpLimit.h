#pragma once

// Tesseract's OpenMP threads make recognitions many times slower when several engines work at once; each engine
// must run on one thread. The OpenMP runtime reads its thread limit once, when the process starts, so a program
// that links Tesseract calls this first thing in main(): without OMP_THREAD_LIMIT=1 in its environment it starts
// itself again with it (the same executable, the same arguments). If that cannot be done it carries on.
class OpenMpLimit {
public:
    static void ensureSingleThreaded(char **argv);
};
