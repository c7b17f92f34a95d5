#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// How a second start reaches the running copy: a local socket in the user's runtime folder, next to the
// single-instance lock (the folder is the user's own). The running copy listens; a second start knocks once and
// leaves. What a knock carries is never read: a knock only says that someone started the program again.
class InstanceChannel : public QObject {
    Q_OBJECT
public:
    // "<runtime folder>/quillora.socket".
    static QString defaultPath();

    explicit InstanceChannel(QString path = defaultPath(), QObject *parent = nullptr);

    // For the running copy (it holds the lock): replaces a socket left by a copy that died and listens.
    bool listen();
    // For a second start: knocks at the running copy; false when nobody answers within `timeoutMs`.
    bool knock(int timeoutMs = 1000) const;

Q_SIGNALS:
    void knocked();

private:
    QString m_path;
    QLocalServer *m_server = nullptr;
};
