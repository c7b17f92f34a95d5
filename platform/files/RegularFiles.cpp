/*
 * Reads and replaces files while refusing anything that is not a regular file on reading, and
 * turns failures into "file" errors that show only the file's name, not its folder. read() builds
 * on openForReading() and adds a size limit. Both forms of writeReplacing() go through
 * ReplacingFile: the one for bytes wraps them in a producer and calls the other.
 */
#include "platform/files/RegularFiles.h"

#include "platform/files/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFiles {

namespace {

PlatformError fileError(const QString &text)
{
    return PlatformError(QStringLiteral("file"), text);
}

QString nameOf(const QString &path)
{
    return QFileInfo(path).fileName();
}

QString systemText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// Looks at the path itself without following a link, so a link is reported as one even when its
// target is gone. Any lstat() failure counts as Missing, a folder that may not be searched
// included.
Kind kindAt(const QString &path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return Kind::Missing;
    if (S_ISLNK(info.st_mode))
        return Kind::SymbolicLink;
    return S_ISREG(info.st_mode) ? Kind::Regular : Kind::Other;
}

Result<Done> openForReading(QFile &file, const QString &path)
{
    // Non-blocking, so that opening a FIFO returns at once; it is then refused by its type.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fileError(QStringLiteral("The file “%1” couldn’t be opened: %2").arg(nameOf(path), systemText(errno)));
    struct stat info {};
    // Checks the opened descriptor rather than the path, so the file tested is the file that is
    // read even if the path changes meanwhile. A link to a regular file passes, because open()
    // follows it.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fileError(QStringLiteral("“%1” is not a regular file.").arg(nameOf(path)));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // From here on the QFile owns the descriptor and closes it; if open() fails, it is still ours
    // to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fileError(QStringLiteral("The file “%1” couldn’t be opened: %2").arg(nameOf(path), file.errorString()));
    }
    return Done{};
}

Result<QByteArray> read(const QString &path, qint64 maxBytes)
{
    QFile file;
    const Result<Done> opened = openForReading(file, path);
    if (!opened)
        return opened.error();
    // Refuses a file known to be too large before any of it is loaded. A file of exactly maxBytes
    // is accepted.
    if (file.size() > maxBytes)
        return fileError(QStringLiteral("The file “%1” is larger than %2 bytes.").arg(nameOf(path)).arg(maxBytes));
    // Read one byte past the bound: a file that grew since its size was taken is still caught.
    QByteArray content = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return fileError(QStringLiteral("The file “%1” couldn’t be read: %2").arg(nameOf(path), file.errorString()));
    if (content.size() > maxBytes)
        return fileError(QStringLiteral("The file “%1” is larger than %2 bytes.").arg(nameOf(path)).arg(maxBytes));
    return content;
}

Result<Done> writeReplacing(const QString &path, const std::function<bool(QIODevice &, QString &error)> &produce)
{
    const QString name = QFileInfo(path).fileName();
    ReplacingFile file(path);
    if (!file.open())
        return fileError(QStringLiteral("The file “%1” couldn’t be saved: %2").arg(name, file.errorString()));
    QString error;
    // A producer that returns false must set error, which becomes the reason in the message.
    if (!produce(file.device(), error)) {
        file.cancel();
        return fileError(QStringLiteral("The file “%1” couldn’t be saved: %2").arg(name, error));
    }
    if (!file.commit())
        return fileError(QStringLiteral("The file “%1” couldn’t be saved: %2").arg(name, file.errorString()));
    return Done{};
}

Result<Done> writeReplacing(const QString &path, const QByteArray &bytes)
{
    return writeReplacing(path, [&bytes](QIODevice &out, QString &error) {
        // A short write counts as a failure too, not only a result of -1.
        if (out.write(bytes) == bytes.size())
            return true;
        error = out.errorString();
        return false;
    });
}

} // namespace RegularFiles
