#pragma once

#include "async/Error.h"

#include <QtGlobal>

#include <atomic>
#include <memory>

// The handle of one unit of asynchronous work: an identity and a cancel flag. Cancelling only raises the
// flag; the work sees it at its next checkpoint. A default-constructed handle is null ("no task").
class TaskHandle {
public:
    TaskHandle() = default;
    static TaskHandle create();

    bool isNull() const { return !m_state; }
    explicit operator bool() const { return !isNull(); }
    quint64 id() const { return m_state ? m_state->id : 0; }

    void cancel() const;
    bool isCancelled() const;

    // The checkpoint: a cancellation error when the flag is set, a null error otherwise.
    Error checkCancellation() const;

    bool operator==(const TaskHandle &other) const { return m_state == other.m_state; }

private:
    struct State {
        quint64 id = 0;
        std::atomic<bool> cancelled{false};
    };
    std::shared_ptr<State> m_state;
};
