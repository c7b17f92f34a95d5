#include "DesktopInputLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>

DesktopInputLock::DesktopInputLock(int timeoutMs)
{
    QString display = qEnvironmentVariable("DISPLAY");
    display.remove(QLatin1Char(':')).replace(QLatin1Char('/'), QLatin1Char('_'));
    m_lock = std::make_unique<QLockFile>(QDir::tempPath() + QStringLiteral("/quillora-desktop-input-") + display +
                                         QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0); // only a lock left by a dead process is stale
    // Polled briefly rather than with QLockFile's own growing sleeps, so waiting tests follow one another fast.
    QDeadlineTimer deadline(timeoutMs);
    while (!m_lock->tryLock(0) && !deadline.hasExpired())
        QThread::msleep(20);
}

bool DesktopInputLock::isLocked() const
{
    return m_lock->isLocked();
}
