#pragma once

#include "async/Async.h"

#include <QCoreApplication>
#include <QEventLoop>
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
    // Sleeps in an event loop until the answer arrives (processEvents with a time limit returns at once when no
    // event is pending, and a loop of it would count its own spinning as the reading's processor time).
    std::optional<Result<T>> result;
    QObject context;
    QEventLoop loop;
    async.then(&context, [&result, &loop](Result<T> r) {
        result.emplace(std::move(r));
        loop.quit();
    });
    if (!result)
        loop.exec();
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
