#pragma once

#include <sys/types.h>

#include <vector>

namespace bench {

// Load on the processor: child processes that each spin on one core. Every child stops by itself after at most
// `lifetimeSeconds`, and when this process dies; stop() (and the destructor) ends them at once.
class BusyLoad {
public:
    BusyLoad() = default;
    BusyLoad(const BusyLoad &) = delete;
    BusyLoad &operator=(const BusyLoad &) = delete;
    ~BusyLoad() { stop(); }

    void start(int children, unsigned lifetimeSeconds = 60);
    void stop();
    // How many of the children still spin.
    int running() const;

private:
    std::vector<pid_t> m_children;
};

} // namespace bench
