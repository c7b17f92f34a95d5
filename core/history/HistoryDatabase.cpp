#include "core/history/HistoryDatabase.h"

#include "platform/files/RegularFiles.h"
#include "platform/log/Log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>

#include <atomic>
#include <functional>
#include <variant>

namespace {

// SQLite's primary result codes that say the file itself is not a database we can read.
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteNotADatabase = 26;

// How long opening waits for another process's lock before it fails (once, at the first use of the history).
constexpr int kOpenBusyTimeoutMs = 1000;
// How long each later statement waits: saves run on the interface thread, and a save that fails for a lock keeps
// its entries pending for the next one.
constexpr int kBusyTimeoutMs = 50;

const QLatin1String kCompanionSuffixes[] = {QLatin1String("-wal"), QLatin1String("-shm")};

struct OpenFailure {
    bool unusableFile = false; // the file is not a usable database: moving it aside can help
    QString text;
};

bool isUnusableFileError(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff; // extended codes carry the primary one below
    return ok && (code == kSqliteCorrupt || code == kSqliteNotADatabase);
}

OpenFailure failureOf(const QSqlError &error)
{
    return {isUnusableFileError(error), error.text().trimmed()};
}

QString newConnectionName()
{
    static std::atomic<int> next{1};
    return QStringLiteral("quillora-history-%1").arg(next.fetch_add(1));
}

// The seven columns, in order.
const QStringList &columnNames()
{
    static const QStringList names = {
        QStringLiteral("id"),           QStringLiteral("timestamp"),          QStringLiteral("sourceText"),
        QStringLiteral("translatedText"), QStringLiteral("errorMessage"), QStringLiteral("sourceLanguageCode"),
        QStringLiteral("targetLanguageCode"),
    };
    return names;
}

// Looks at an existing file without writing to it: its header, its schema and the shape of the history table.
std::optional<OpenFailure> inspect(QSqlDatabase &db)
{
    QSqlQuery query(db);
    // The first read of the header: a file that is not SQLite, or a damaged one, fails here.
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")))
        return failureOf(query.lastError());
    query.finish();
    if (!query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(HistoryContext::tableName())))
        return failureOf(query.lastError());
    QSet<QString> present;
    while (query.next())
        present.insert(query.value(1).toString());
    if (query.lastError().isValid())
        return failureOf(query.lastError());
    query.finish();
    if (present.isEmpty()) {
        // No table yet is a new store only while the file is empty: a file with content but no history table
        // (its first page lost, say) is damaged, and making the table in it would write into it.
        if (QFileInfo(db.databaseName()).size() == 0)
            return std::nullopt; // it is made below
        return OpenFailure{true, QStringLiteral("the file holds no history table")};
    }
    for (const QString &column : columnNames()) {
        if (!present.contains(column))
            return OpenFailure{true, QStringLiteral("the history table has no column \"%1\"").arg(column)};
    }
    // A store damaged in its data pages still opens, and then every save would fail on every run.
    if (!query.exec(QStringLiteral("PRAGMA quick_check")))
        return failureOf(query.lastError());
    const QString verdict = query.next() ? query.value(0).toString() : QString();
    if (query.lastError().isValid())
        return failureOf(query.lastError());
    if (verdict != QLatin1String("ok"))
        return OpenFailure{true, QStringLiteral("the integrity check failed: ") + verdict.left(200)};
    return std::nullopt;
}

std::optional<OpenFailure> prepareSchema(QSqlDatabase &db, bool onDisk)
{
    QSqlQuery query(db);
    if (onDisk) {
        if (!query.exec(QStringLiteral("PRAGMA journal_mode=WAL")))
            return failureOf(query.lastError());
        query.finish();
    }
    const QString create = QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (id TEXT NOT NULL, timestamp INTEGER NOT NULL, "
                                          "sourceText TEXT NOT NULL, translatedText TEXT, errorMessage TEXT, "
                                          "sourceLanguageCode TEXT, targetLanguageCode TEXT NOT NULL)")
                               .arg(HistoryContext::tableName());
    if (!query.exec(create))
        return failureOf(query.lastError());
    return std::nullopt;
}

void dropConnection(const QString &name)
{
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

enum class Access { ReadOnly, ReadWrite };

// Opens one connection and runs `setup` on it; the connection's name, or why not (the connection is then gone).
std::variant<QString, OpenFailure> openConnection(const QString &databaseName, Access access,
                                                  const std::function<std::optional<OpenFailure>(QSqlDatabase &)> &setup)
{
    const QString name = newConnectionName();
    std::optional<OpenFailure> failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        if (!db.isValid()) {
            failure = OpenFailure{false, QStringLiteral("the SQLite driver of Qt is not installed")};
        } else {
            db.setDatabaseName(databaseName);
            QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kOpenBusyTimeoutMs);
            if (access == Access::ReadOnly)
                options += QStringLiteral(";QSQLITE_OPEN_READONLY");
            db.setConnectOptions(options);
            if (!db.open())
                failure = failureOf(db.lastError());
            else
                failure = setup(db);
            if (!failure)
                QSqlQuery(db).exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(kBusyTimeoutMs));
        }
    }
    if (failure) {
        dropConnection(name);
        return *failure;
    }
    return name;
}

// Opens the store on disk: an existing file is first looked at through a read-only connection, which cannot
// change it (a writing connection would fold or delete the companion files of a damaged store on close).
std::variant<QString, OpenFailure> openStoreFile(const QString &path)
{
    // A link the user made to a store elsewhere is followed, as SQLite itself would: the store is the file it
    // leads to, with that file's companions beside it. A dangling link leads to no store and is refused, so that
    // nothing is made wherever it points.
    QString file = path;
    if (RegularFiles::kindAt(path) == RegularFiles::Kind::SymbolicLink) {
        file = QFileInfo(path).canonicalFilePath();
        if (file.isEmpty())
            return OpenFailure{true, QStringLiteral("“%1” is a link to nothing").arg(QFileInfo(path).fileName())};
    }
    // Only regular files are opened: a FIFO would stall the open, and a link at a companion would have SQLite
    // write the store's pages wherever it points.
    for (const QString &at : {file, QString(file + kCompanionSuffixes[0]), QString(file + kCompanionSuffixes[1])}) {
        const RegularFiles::Kind kind = RegularFiles::kindAt(at);
        if (kind == RegularFiles::Kind::SymbolicLink || kind == RegularFiles::Kind::Other)
            return OpenFailure{true, QStringLiteral("“%1” is not a regular file").arg(QFileInfo(at).fileName())};
    }
    if (RegularFiles::kindAt(file) == RegularFiles::Kind::Regular) {
        auto probe = openConnection(file, Access::ReadOnly, inspect);
        if (const auto *failure = std::get_if<OpenFailure>(&probe))
            return *failure;
        dropConnection(std::get<QString>(probe));
    }
    return openConnection(file, Access::ReadWrite, [](QSqlDatabase &db) { return prepareSchema(db, true); });
}

bool standsAt(const QString &path)
{
    return RegularFiles::kindAt(path) != RegularFiles::Kind::Missing;
}

// rename() moves the name itself: a link, a FIFO or a folder moves as it is, followed into nothing. Nothing that
// stands at `to` is ever replaced: false with EEXIST then.
bool renameEntry(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename: the name was found free just before.
    if (standsAt(to)) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

// Moves the store and its companions aside under one dated name that nothing stands at yet (an earlier copy of
// the same second or a leftover file of that name is never replaced); the new path of the store, or empty.
QString moveAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const auto taken = [](const QString &aside) {
        return standsAt(aside) || standsAt(aside + kCompanionSuffixes[0]) || standsAt(aside + kCompanionSuffixes[1]);
    };
    const auto candidate = [&](int n) {
        const QString base = path + QStringLiteral(".unusable-") + stamp;
        return n == 1 ? base : base + QLatin1Char('-') + QString::number(n);
    };
    QString aside;
    for (int n = 1;; ++n) {
        aside = candidate(n);
        if (taken(aside))
            continue;
        if (!standsAt(path) || renameEntry(path, aside))
            break;
        if (errno != EEXIST)
            return QString();
    }
    for (const QLatin1String suffix : kCompanionSuffixes) {
        if (standsAt(path + suffix))
            renameEntry(path + suffix, aside + suffix);
    }
    return aside;
}

} // namespace

QString HistoryDatabase::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Quillora/default.store");
}

std::unique_ptr<HistoryDatabase> HistoryDatabase::open(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QDir().mkpath(QFileInfo(absolute).absolutePath())) {
        qCWarning(lcHistory).noquote() << "The history folder cannot be made; this run keeps its history in memory.";
        return openInMemory();
    }

    auto attempt = openStoreFile(absolute);
    QString movedTo;
    if (const auto *failure = std::get_if<OpenFailure>(&attempt)) {
        if (!failure->unusableFile || !(standsAt(absolute) || standsAt(absolute + kCompanionSuffixes[0])
                                        || standsAt(absolute + kCompanionSuffixes[1]))) {
            qCWarning(lcHistory).noquote() << "The history store cannot be opened (" + redacted(lcHistory(), failure->text)
                                                  + "); this run keeps its history in memory and leaves the files alone.";
            return openInMemory();
        }
        movedTo = moveAside(absolute);
        if (movedTo.isEmpty()) {
            qCWarning(lcHistory).noquote() << "The unusable history store cannot be moved aside; this run keeps its "
                                              "history in memory.";
            return openInMemory();
        }
        qCWarning(lcHistory).noquote() << "The history store was not a usable database; it was moved to" << movedTo;
        attempt = openStoreFile(absolute);
        if (std::holds_alternative<OpenFailure>(attempt)) {
            qCWarning(lcHistory).noquote() << "A fresh history store cannot be made; this run keeps its history in memory.";
            auto memory = openInMemory();
            memory->m_movedAsidePath = movedTo;
            return memory;
        }
    }
    const Outcome outcome = movedTo.isEmpty() ? Outcome::Opened : Outcome::Recreated;
    return std::unique_ptr<HistoryDatabase>(new HistoryDatabase(std::get<QString>(attempt), outcome, absolute, movedTo));
}

std::unique_ptr<HistoryDatabase> HistoryDatabase::openInMemory()
{
    auto attempt = openConnection(QStringLiteral(":memory:"), Access::ReadWrite,
                                  [](QSqlDatabase &db) { return prepareSchema(db, false); });
    if (const auto *failure = std::get_if<OpenFailure>(&attempt))
        qFatal("The history database cannot even be held in memory: %s", qPrintable(failure->text));
    return std::unique_ptr<HistoryDatabase>(new HistoryDatabase(std::get<QString>(attempt), Outcome::InMemory, {}, {}));
}

HistoryDatabase::HistoryDatabase(QString connectionName, Outcome outcome, QString filePath, QString movedAsidePath)
    : m_connectionName(std::move(connectionName)),
      m_outcome(outcome),
      m_filePath(std::move(filePath)),
      m_movedAsidePath(std::move(movedAsidePath)),
      m_context(std::make_unique<HistoryContext>(QSqlDatabase::database(m_connectionName, false)))
{
}

HistoryDatabase::~HistoryDatabase()
{
    m_context.reset(); // it holds a handle of the connection
    dropConnection(m_connectionName);
}
