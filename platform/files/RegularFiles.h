#pragma once

#include "async/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QFile;
class QIODevice;

// Reading and writing the program's own files (the history store, the fonts folder and its metadata) so that
// what stands at a path cannot hang, swamp or redirect the program:
// - only regular files are read, opened without blocking (a FIFO or a device is refused, never waited on), and a
//   whole-file read has a size bound;
// - a write goes to a new file beside the target and is renamed over it, so a symbolic link at the target is
//   replaced itself and the file it points to is never touched.
// Failures are PlatformErrors of the domain "file" with a clear text naming the file.
namespace RegularFiles {

enum class Kind {
    Missing,
    Regular,
    SymbolicLink, // whatever it points to, or nothing
    Other,        // a folder, a FIFO, a socket or a device
};

// What stands at `path` itself, not following a symbolic link.
Kind kindAt(const QString &path);

// The whole content of the regular file at `path` (a symbolic link is followed to it), at most `maxBytes` long.
Result<QByteArray> read(const QString &path, qint64 maxBytes);

// Opens `file` on the regular file at `path` for reading, never blocking on what stands there.
Result<Done> openForReading(QFile &file, const QString &path);

// Writes what `produce` writes (it returns false on a failure of its own, `error` then says why) to a new file
// beside `path` and renames it over `path`. On any failure `path` is left as it was and the new file removed.
Result<Done> writeReplacing(const QString &path, const std::function<bool(QIODevice &, QString &error)> &produce);
Result<Done> writeReplacing(const QString &path, const QByteArray &bytes);

} // namespace RegularFiles
