#pragma once

#include <QProcess>

// A compositing manager (xcompmgr) running for the life of the object.
class CompositorProcess {
public:
    CompositorProcess() = default;
    ~CompositorProcess();
    CompositorProcess(const CompositorProcess &) = delete;
    CompositorProcess &operator=(const CompositorProcess &) = delete;

    // Starts it and waits until the X server reports a compositor.
    bool start();

private:
    QProcess m_process;
};
