/*
 * Tries for the lock file once, without waiting, and sorts the result into three outcomes, noting
 * the holder's process id when another copy has it.
 */
#include "platform/program/SingleInstanceLock.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString SingleInstanceLock::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/quillora.lock");
}

SingleInstanceLock::SingleInstanceLock(const QString &path) : m_path(path), m_lock(path)
{
    // Only a lock whose process is gone counts as stale, however old it is.
    m_lock.setStaleLockTime(0);
}

SingleInstanceLock::Outcome SingleInstanceLock::tryLock()
{
    // QLockFile does not create missing folders, so the folder of the lock file has to exist
    // first.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    if (m_lock.tryLock(0))
        return Outcome::Acquired;
    if (m_lock.error() == QLockFile::LockFailedError) {
        QString host;
        QString application;
        // Unreadable lock information still means HeldElsewhere; the 0 also clears a pid left by
        // an earlier try.
        if (!m_lock.getLockInfo(&m_holderPid, &host, &application))
            m_holderPid = 0;
        return Outcome::HeldElsewhere;
    }
    return Outcome::Unavailable;
}
