#include "platform/files/RegularFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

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
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fileError(QStringLiteral("“%1” is not a regular file.").arg(nameOf(path)));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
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
    const QFileInfo target(path);
    if (kindAt(path) == Kind::Other)
        return fileError(QStringLiteral("“%1” is not a regular file; it was left as it is.").arg(target.fileName()));
    // QTemporaryFile makes its file with O_EXCL, so nothing that stands in the folder is followed.
    QTemporaryFile temporary(target.absolutePath() + QStringLiteral("/.") + target.fileName() +
                             QStringLiteral(".XXXXXX"));
    if (!temporary.open())
        return fileError(
            QStringLiteral("The file “%1” couldn’t be saved: %2").arg(target.fileName(), temporary.errorString()));
    QString error;
    if (!produce(temporary, error))
        return fileError(QStringLiteral("The file “%1” couldn’t be saved: %2").arg(target.fileName(), error));
    if (!temporary.flush() || ::fsync(temporary.handle()) != 0)
        return fileError(
            QStringLiteral("The file “%1” couldn’t be saved: %2").arg(target.fileName(), temporary.errorString()));
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther);
    // rename() replaces whatever name stands at the target, a symbolic link included, and follows nothing.
    if (::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return fileError(
            QStringLiteral("The file “%1” couldn’t be saved: %2").arg(target.fileName(), systemText(errno)));
    temporary.setAutoRemove(false);
    return Done{};
}

Result<Done> writeReplacing(const QString &path, const QByteArray &bytes)
{
    return writeReplacing(path, [&bytes](QIODevice &out, QString &error) {
        if (out.write(bytes) == bytes.size())
            return true;
        error = out.errorString();
        return false;
    });
}

} // namespace RegularFiles
