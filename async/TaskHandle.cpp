/*
 * Copies of a handle share one state, so cancelling through one copy shows in the others.
 */
#include "async/TaskHandle.h"

TaskHandle TaskHandle::create()
{
    // Starts at 1 because id() gives 0 for a null handle.
    static std::atomic<quint64> nextId{1};
    TaskHandle handle;
    handle.m_state = std::make_shared<State>();
    handle.m_state->id = nextId.fetch_add(1);
    return handle;
}

void TaskHandle::cancel() const
{
    if (m_state)
        m_state->cancelled.store(true);
}

bool TaskHandle::isCancelled() const
{
    return m_state && m_state->cancelled.load();
}

Error TaskHandle::checkCancellation() const
{
    if (isCancelled())
        return CancellationError();
    return Error();
}
