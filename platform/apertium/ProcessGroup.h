#pragma once

class QProcess;

// Child processes that start shell pipelines: each runs in a process group of its own, so that stopping it
// also stops every stage of its pipeline (a stage that never reads its input would otherwise outlive it).
class ProcessGroup {
public:
    // Makes the process lead a new session and process group when it starts. Call before start().
    static void prepare(QProcess &process);
    // Sends SIGKILL to the process group of a running process.
    static void kill(QProcess &process);
};
