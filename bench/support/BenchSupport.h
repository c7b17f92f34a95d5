#pragma once

#include "async/Async.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>

#include <algorithm>
#include <cstdio>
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

// The process's peak resident memory in MB (VmHWM), or -1 when unknown.
inline double peakMemoryMb()
{
    FILE *status = fopen("/proc/self/status", "r");
    if (!status)
        return -1;
    char line[256];
    double kb = -1;
    while (fgets(line, sizeof line, status)) {
        if (sscanf(line, "VmHWM: %lf kB", &kb) == 1)
            break;
    }
    fclose(status);
    return kb < 0 ? -1 : kb / 1024.0;
}

inline void print(const QString &line)
{
    fprintf(stdout, "%s\n", line.toUtf8().constData());
    fflush(stdout);
}

} // namespace bench
