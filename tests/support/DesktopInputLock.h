#pragma once

#include <QLockFile>

#include <memory>

// Held by a desktop test while it sends real input (xdotool) or holds global grabs: the tests of one run share
// one X server, and ctest runs them in parallel, so two tests typing at once would see each other's keys or
// find their shortcut taken. One lock per X display; waits up to `timeoutMs` for it.
class DesktopInputLock {
public:
    explicit DesktopInputLock(int timeoutMs = 240000);
    bool isLocked() const;

private:
    std::unique_ptr<QLockFile> m_lock;
};
