/*
 * Replaces Qt's process-wide message handler and appends each message to one list guarded by a
 * mutex, then restores the previous handler on destruction. The list is shared by all captures, so
 * creating a second one empties what the first had gathered.
 */
#include "LogCapture.h"

#include <mutex>

namespace {
std::mutex g_mutex;
QStringList g_lines;

const char *levelName(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "debug";
    case QtInfoMsg:
        return "info";
    case QtWarningMsg:
        return "warning";
    case QtCriticalMsg:
        return "error";
    case QtFatalMsg:
        return "fatal";
    }
    return "?";
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // Qt calls the handler on whichever thread logs, so the list needs the lock.
    std::lock_guard lock(g_mutex);
    g_lines << QStringLiteral("%1|%2|%3")
                   .arg(QString::fromLatin1(context.category ? context.category : ""), QLatin1String(levelName(type)),
                        message);
}
} // namespace

LogCapture::LogCapture() : m_previous(qInstallMessageHandler(handler))
{
    clear();
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
}

QStringList LogCapture::lines() const
{
    std::lock_guard lock(g_mutex);
    return g_lines;
}

bool LogCapture::contains(const QString &fragment) const
{
    // Searches a copy, because lines() takes the non-recursive mutex itself and must not be called
    // with it held.
    const QStringList all = lines();
    for (const QString &line : all)
        if (line.contains(fragment))
            return true;
    return false;
}

void LogCapture::clear()
{
    std::lock_guard lock(g_mutex);
    g_lines.clear();
}
