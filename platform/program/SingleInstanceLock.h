#pragma once

#include <QLockFile>
#include <QString>

// The lock that keeps a second copy of the program from running for the same user: a lock file in the user's
// runtime folder ($XDG_RUNTIME_DIR), held for the life of the process. A lock left by a copy that died is
// taken over.
class SingleInstanceLock {
public:
    enum class Outcome {
        Acquired,      // this process is the one running copy
        HeldElsewhere, // another running copy holds the lock
        Unavailable,   // the lock file cannot be made (no runtime folder, no permission)
    };

    // "<runtime folder>/quillora.lock".
    static QString defaultPath();

    explicit SingleInstanceLock(const QString &path = defaultPath());

    Outcome tryLock();
    // The process that holds the lock, after HeldElsewhere; 0 when it is not known.
    qint64 holderPid() const { return m_holderPid; }
    QString path() const { return m_path; }
    bool isHeld() const { return m_lock.isLocked(); }

private:
    QString m_path;
    QLockFile m_lock;
    qint64 m_holderPid = 0;
};
