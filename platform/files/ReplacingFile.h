#pragma once

#include <QString>
#include <QTemporaryFile>

// A file written beside its destination and renamed onto it by commit(), like QSaveFile, except that whatever
// stands at the destination is replaced itself: a symbolic link there is never followed, so the file it points
// to is never written. A destination that is a folder, a FIFO or another special file is refused at open().
// Until commit() succeeds the destination is as it was; cancel() or destruction removes the new file.
class ReplacingFile {
public:
    explicit ReplacingFile(QString destination);

    bool open();
    qint64 write(const QByteArray &bytes);
    bool commit();
    void cancel();

    QIODevice &device() { return m_temporary; }
    QString errorString() const { return m_error.isEmpty() ? m_temporary.errorString() : m_error; }

private:
    QString m_destination;
    QTemporaryFile m_temporary;
    QString m_error;
    bool m_failed = false;
};
