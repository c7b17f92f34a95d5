#pragma once

#include "core/async/Async.h"
#include "TestSupport.h"

#include <QObject>

#include <optional>

namespace testsupport {

// Runs the event loop until `future` completes (or the timeout passes: nothing).
template <typename T>
std::optional<Result<T>> awaitResult(const Async<T> &future, int timeoutMs = 10000)
{
    QObject context;
    std::optional<Result<T>> result;
    future.then(&context, [&result](Result<T> r) { result.emplace(std::move(r)); });
    waitFor([&] { return result.has_value(); }, timeoutMs);
    return result;
}

} // namespace testsupport
