#pragma once

#include "TestSupport.h"
#include "async/Async.h"

#include <QObject>

#include <optional>

namespace testsupport {

// Runs the event loop until `future` completes (or `timeoutMs` passes) and gives its result.
template <typename T>
std::optional<Result<T>> awaitResult(const Async<T> &future, int timeoutMs = 20000)
{
    QObject context;
    std::optional<Result<T>> result;
    future.then(&context, [&](Result<T> r) { result.emplace(std::move(r)); });
    waitFor([&] { return result.has_value(); }, timeoutMs);
    return result;
}

} // namespace testsupport
