/*
 * Bytes collect in a hidden temporary file in the destination's own folder, and commit() alone
 * puts them under the destination's name. The expected order is open(), then writes through
 * write() or device(), then commit() or cancel(). A short write() is remembered in a flag, and a
 * later commit() then refuses and removes the temporary file.
 */
#include "platform/files/ReplacingFile.h"

#include "platform/files/RegularFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

ReplacingFile::ReplacingFile(QString destination) : m_destination(std::move(destination))
{
    // QTemporaryFile makes its file with O_EXCL, so nothing that stands in the folder is followed.
    const QFileInfo target(m_destination);
    // The file shares the destination's folder because rename() cannot cross file systems. A
    // target "/a/b.json" gives the template "/a/.b.json.XXXXXX".
    m_temporary.setFileTemplate(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                                QStringLiteral(".XXXXXX"));
}

bool ReplacingFile::open()
{
    if (RegularFiles::kindAt(m_destination) == RegularFiles::Kind::Other) {
        m_error = QStringLiteral("“%1” is not a regular file; it was left as it is.").arg(QFileInfo(m_destination).fileName());
        return false;
    }
    return m_temporary.open();
}

qint64 ReplacingFile::write(const QByteArray &bytes)
{
    const qint64 written = m_temporary.write(bytes);
    if (written != bytes.size())
        m_failed = true;
    return written;
}

bool ReplacingFile::commit()
{
    // flush() empties Qt's buffer into the kernel and fsync() waits for the disk. Both come before
    // the rename, so the new name does not appear ahead of its content.
    if (m_failed || !m_temporary.isOpen() || !m_temporary.flush() || ::fsync(m_temporary.handle()) != 0) {
        cancel();
        return false;
    }
    // QTemporaryFile creates its file for the owner alone; this widens it to mode 0644.
    m_temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                               QFileDevice::ReadOther);
    // rename() replaces whatever name stands at the destination, a symbolic link included, and follows nothing.
    if (::rename(QFile::encodeName(m_temporary.fileName()).constData(), QFile::encodeName(m_destination).constData()) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        cancel();
        return false;
    }
    // The temporary name is gone after the rename, so automatic removal has nothing left to do.
    m_temporary.setAutoRemove(false);
    m_temporary.close();
    return true;
}

void ReplacingFile::cancel()
{
    if (m_temporary.isOpen())
        m_temporary.remove();
}
