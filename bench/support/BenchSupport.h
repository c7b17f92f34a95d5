#pragma once

#include "core/async/Async.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <optional>
#include <vector>

namespace bench {

// Runs the event loop until the Async has delivered, and gives its result.
template <typename T>
Result<T> wait(const Async<T> &async)
{
    std::optional<Result<T>> result;
    QObject context;
    async.then(&context, [&result](Result<T> r) { result.emplace(std::move(r)); });
    while (!result)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    return *result;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline void print(const QString &line)
{
    fprintf(stdout, "%s\n", line.toUtf8().constData());
    fflush(stdout);
}

} // namespace bench
