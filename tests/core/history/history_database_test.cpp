// Opening the history store: a usable file is used as it is, a file that is not a usable database is moved aside
// and replaced, and any other failure leaves the files alone and keeps the run's history in memory.
#include "TestSupport.h"
#include "core/history/HistoryDatabase.h"
#include "core/history/TranslationHistoryManager.h"
#include "platform/files/RegularFiles.h"
#include "QtPrinters.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// A file that cannot be opened gives "(missing)", which no hex digest can equal. Comparing a
// digest from before with one from after therefore also notices a file that appeared or vanished
// in between.
QByteArray fileDigest(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("(missing)");
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

// A companion file's digest; an empty one holds nothing (a read-only look at a store in WAL mode may leave one).
QByteArray companionDigest(const QString &path)
{
    // QFileInfo reports size 0 for a file that does not exist as well, so an absent companion and
    // an empty one compare as equal.
    return QFileInfo(path).size() == 0 ? QByteArrayLiteral("(missing)") : fileDigest(path);
}

// Replaces any earlier content and succeeds only if the whole array was accepted. The parent
// folder must already exist, because opening a QFile does not create it.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The manager lives only for this call, while the entry goes through the context of db. Callers
// that read the file back afterwards rely on the recording itself having saved it, since nothing
// here calls save.
void recordOne(HistoryDatabase &db, const QString &text)
{
    TranslationHistoryManager history(db.mainContext());
    history.recordTranslationSuccess(text, text.toUpper(), std::nullopt, QStringLiteral("en"));
}

// Goes through a new handle and expects Opened, so it also checks that the store needs no second
// replacement. Callers drop their own handle first, so that the texts come from the file. They are
// listed newest first.
QStringList storedTexts(const QString &path)
{
    auto db = HistoryDatabase::open(path);
    EXPECT_EQ(db->outcome(), HistoryDatabase::Outcome::Opened);
    TranslationHistoryManager history(db->mainContext());
    QStringList texts;
    for (const TranslationRecord &r : history.recentRecords())
        texts.append(r.sourceText);
    return texts;
}

// Runs a raw SQL script against a file with the sqlite3 shell, as another program would.
bool sqliteShell(const QString &path, const QString &script)
{
    QProcess shell;
    shell.start(QStringLiteral("sqlite3"), {path});
    if (!shell.waitForStarted())
        return false;
    shell.write(script.toUtf8());
    // End of input is what makes the shell quit. With the channel left open, waitForFinished would
    // run into its timeout and report failure.
    shell.closeWriteChannel();
    return shell.waitForFinished() && shell.exitCode() == 0;
}

// Both paths are worked out from m_dir at each call, so swapping in another temporary folder
// redirects them at once. Neither call creates the Quillora folder.
class HistoryStoreOpening : public ::testing::Test {
protected:
    QString folder() const { return m_dir.path() + QStringLiteral("/Quillora"); }
    QString path() const { return folder() + QStringLiteral("/default.store"); }
    QTemporaryDir m_dir;
};

TEST_F(HistoryStoreOpening, UsesTheDataFolderByDefault)
{
    // The expected path is built from XDG_DATA_HOME, so the test needs that variable set. The open
    // without an argument below then really creates or uses a store in that folder.
    EXPECT_EQ(HistoryDatabase::defaultPath(),
              qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Quillora/default.store"));
    auto db = HistoryDatabase::open();
    EXPECT_EQ(db->outcome(), HistoryDatabase::Outcome::Opened);
    EXPECT_EQ(db->filePath(), HistoryDatabase::defaultPath());
    EXPECT_TRUE(QFileInfo::exists(HistoryDatabase::defaultPath()));
}

TEST_F(HistoryStoreOpening, MovesAsideOnlyAFileThatIsNotAUsableDatabase)
{
    struct Case {
        const char *why;
        // An ASSERT inside make leaves only the lambda, not the test: the failure is recorded and
        // the loop body goes on with whatever file is there.
        std::function<void(const QString &)> make;
    };
    const Case cases[] = {
        {"bytes that are not SQLite",
         [](const QString &p) {
             // The line is 55 bytes long, so 200 copies make 11,000 bytes. That is well past the
             // 100-byte SQLite header, so the file cannot be turned down merely for being too
             // short.
             writeFile(p, QByteArray("this is not a database, just a file that took its name\n").repeated(200));
             writeFile(p + QStringLiteral("-wal"), QByteArray("stale companion"));
         }},
        {"a database file cut short",
         [](const QString &p) {
             // The page size has to be set before the first table is created. Two 900-byte blobs
             // do not fit in a 1024-byte page, so 50 rows spread over more than 50 pages, far more
             // than the 8 that the resize below leaves.
             ASSERT_TRUE(sqliteShell(p, QStringLiteral("PRAGMA page_size=1024; CREATE TABLE t(x);"
                                                       "INSERT INTO t SELECT randomblob(900) FROM "
                                                       "(WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n+1 FROM c "
                                                       "WHERE n < 50) SELECT n FROM c);")));
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             const QByteArray head = file.read(100);
             // Reading the head moved the position to 100. Without going back, the header would be
             // written a second time behind itself and the first page would be damaged
             // differently.
             file.seek(0);
             file.write(head + QByteArray(4096, '\xa5')); // the header survives, the pages behind it do not
             file.resize(8 * 1024);
         }},
        {"a file with content but no schema, with a -wal beside it",
         [](const QString &p) {
             // Setting user_version forces SQLite to write the database header, which gives a file
             // with content but no table. The size check guards that premise, as a zero-byte file
             // would be another case.
             ASSERT_TRUE(sqliteShell(p, QStringLiteral("PRAGMA user_version=7;")));
             ASSERT_GT(QFileInfo(p).size(), 0);
             writeFile(p + QStringLiteral("-wal"), QByteArray("a companion that must not be folded in"));
         }},
        {"a store damaged only in its data pages",
         [](const QString &p) {
             {
                 // A store created on a free name counts as Opened; Recreated is kept for one that
                 // replaced something. The inner block closes this handle before the shell and the
                 // raw writes touch the file.
                 auto db = HistoryDatabase::open(p);
                 ASSERT_EQ(db->outcome(), HistoryDatabase::Outcome::Opened);
                 // Each row carries two texts of 1500 characters, about 3000 bytes, so a 4096-byte
                 // page holds one row. Forty rows thus reach well beyond the eight pages asserted
                 // below.
                 for (int i = 0; i < 40; ++i) {
                     TranslationRecord r;
                     r.id = QUuid::createUuid();
                     r.timestamp = QDateTime::currentDateTimeUtc();
                     r.sourceText = QString(1500, QLatin1Char('a' + i % 26));
                     r.translatedText = r.sourceText;
                     r.targetLanguageCode = QStringLiteral("en");
                     db->mainContext()->insert(r);
                 }
                 ASSERT_FALSE(db->mainContext()->save().has_value());
             }
             // Moves what is still in the -wal into the main file. Otherwise an intact copy of the
             // overwritten page could be read from the -wal and hide the damage.
             ASSERT_TRUE(sqliteShell(p, QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);")));
             QFile file(p);
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             ASSERT_GT(file.size(), 8 * 4096);
             // SQLite numbers pages from 1, so offset 6 * 4096 = 24576 is the start of page 7.
             file.seek(6 * 4096); // a page of rows; the header and the schema stay intact
             file.write(QByteArray(4096, '\x5a'));
         }},
        {"a database whose history table has another shape",
         [](const QString &p) {
             // This is sound SQLite with the expected table name, but without columns such as
             // timestamp and sourceText. A check for the table's name alone would accept it.
             ASSERT_TRUE(sqliteShell(p, QStringLiteral("CREATE TABLE TranslationRecord(id TEXT, text TEXT);"
                                                       "INSERT INTO TranslationRecord VALUES ('a', 'b');")));
         }},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        // After the swap the local dir owns the previous case's folder and deletes it at the end
        // of this pass, so each case starts in an empty one.
        m_dir.swap(dir);
        QDir().mkpath(folder());
        c.make(path());
        // Both digests must be taken before the open, which renames the files.
        const QByteArray before = fileDigest(path());
        const QByteArray walBefore = companionDigest(path() + QStringLiteral("-wal"));

        auto db = HistoryDatabase::open(path());
        ASSERT_EQ(db->outcome(), HistoryDatabase::Outcome::Recreated) << c.why;
        EXPECT_TRUE(db->isPersistent()) << c.why;
        // The old file is kept, byte for byte, with its companion, under the moved-aside name.
        EXPECT_EQ(fileDigest(db->movedAsidePath()), before) << c.why;
        EXPECT_EQ(companionDigest(db->movedAsidePath() + QStringLiteral("-wal")), walBefore) << c.why;
        EXPECT_TRUE(QFileInfo(db->movedAsidePath()).fileName().startsWith(QStringLiteral("default.store.unusable-")))
            << c.why;

        // An entry written to the replacement has to be found again after closing and reopening,
        // which shows that the new store is on disk and not just reported as persistent.
        recordOne(*db, QStringLiteral("fresh"));
        db.reset();
        EXPECT_EQ(storedTexts(path()), QStringList{QStringLiteral("fresh")}) << c.why << ": the fresh store lasts";
    }
}

// What stands at the store's name, or at a companion's, and is no usable store is moved aside as it is and
// never read through: a FIFO would stall the launch, a dangling link would make the store wherever it points, and
// a link at a companion would write the store's pages there. A link is moved as a link; its target is untouched.
TEST_F(HistoryStoreOpening, ASpecialFileOrALinkToNoUsableStoreIsMovedAsideUnfollowed)
{
    struct Case {
        const char *why;
        const char *suffix; // where it stands: the store itself or a companion
        std::function<void(const QString &at, const QString &elsewhere)> make;
    };
    const Case cases[] = {
        {"a FIFO at the store", "",
         [](const QString &at, const QString &) { ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0600), 0); }},
        {"a dangling link at the store", "",
         [](const QString &at, const QString &elsewhere) { ASSERT_TRUE(QFile::link(elsewhere, at)); }},
        {"a link to a FIFO", "",
         [](const QString &at, const QString &elsewhere) {
             ASSERT_EQ(::mkfifo(QFile::encodeName(elsewhere).constData(), 0600), 0);
             ASSERT_TRUE(QFile::link(elsewhere, at));
         }},
        {"a link to a store elsewhere that fails the checks", "",
         [](const QString &at, const QString &elsewhere) {
             writeFile(elsewhere, QByteArray("not a database\n").repeated(300));
             ASSERT_TRUE(QFile::link(elsewhere, at));
         }},
        {"a link at the -wal", "-wal",
         [](const QString &at, const QString &elsewhere) {
             writeFile(elsewhere, "not to be touched");
             ASSERT_TRUE(QFile::link(elsewhere, at));
         }},
        {"a folder at the store", "", [](const QString &at, const QString &) { ASSERT_TRUE(QDir().mkpath(at)); }},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        m_dir.swap(dir);
        QTemporaryDir away;
        QDir().mkpath(folder());
        const QString at = path() + QLatin1String(c.suffix);
        const QString elsewhere = away.path() + QStringLiteral("/target.store");
        c.make(at, elsewhere);
        const bool wasLink = QFileInfo(at).isSymLink();
        const QString linkTarget = QFileInfo(at).symLinkTarget();
        const bool wasFolder = QFileInfo(at).isDir() && !wasLink;
        const QByteArray elsewhereBefore = RegularFiles::kindAt(elsewhere) == RegularFiles::Kind::Other
                                               ? QByteArrayLiteral("(special)")
                                               : fileDigest(elsewhere);

        auto db = HistoryDatabase::open(path());
        ASSERT_EQ(db->outcome(), HistoryDatabase::Outcome::Recreated) << c.why;
        const QFileInfo moved(db->movedAsidePath() + QLatin1String(c.suffix));
        EXPECT_EQ(moved.isSymLink(), wasLink) << c.why << ": moved as it is";
        EXPECT_EQ(moved.symLinkTarget(), linkTarget) << c.why;
        EXPECT_EQ(moved.isDir(), wasFolder) << c.why;
        EXPECT_TRUE(moved.exists() || wasLink) << c.why;
        if (elsewhereBefore != "(special)") {
            EXPECT_EQ(fileDigest(elsewhere), elsewhereBefore) << c.why << ": what a link points to is untouched";
        }
        EXPECT_EQ(QFileInfo::exists(elsewhere + QStringLiteral("-wal")), false) << c.why;

        recordOne(*db, QStringLiteral("fresh"));
        db.reset();
        EXPECT_FALSE(QFileInfo(path()).isSymLink()) << c.why;
        EXPECT_EQ(storedTexts(path()), QStringList{QStringLiteral("fresh")}) << c.why;
    }
}

// A link the user made to a valid store elsewhere (another disk, a synced folder) is the store: it is opened as
// SQLite opens it, through the link, and new entries go to that file, with its companions beside it.
TEST_F(HistoryStoreOpening, ALinkToAValidStoreElsewhereIsOpened)
{
    QTemporaryDir away;
    ASSERT_TRUE(away.isValid());
    const QString elsewhere = away.path() + QStringLiteral("/kept/history.store");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(elsewhere).path()));
    {
        auto db = HistoryDatabase::open(elsewhere);
        recordOne(*db, QStringLiteral("earlier"));
    }
    const struct {
        const char *why;
        QString target;
    } cases[] = {
        {"an absolute link", elsewhere},
        {"a relative link", QDir(folder()).relativeFilePath(elsewhere)},
    };
    int recorded = 0;
    for (const auto &c : cases) {
        QDir().mkpath(folder());
        QFile::remove(path());
        ASSERT_TRUE(QFile::link(c.target, path())) << c.why;
        {
            auto db = HistoryDatabase::open(path());
            ASSERT_EQ(db->outcome(), HistoryDatabase::Outcome::Opened) << c.why << ": the store was moved aside";
            EXPECT_TRUE(db->movedAsidePath().isEmpty()) << c.why;
            TranslationHistoryManager history(db->mainContext());
            ASSERT_FALSE(history.recentRecords().isEmpty()) << c.why << ": the history started empty";
            EXPECT_EQ(history.recentRecords().last().sourceText, QStringLiteral("earlier")) << c.why;
            history.recordTranslationSuccess(QStringLiteral("through %1").arg(++recorded), QStringLiteral("x"),
                                             std::nullopt, QStringLiteral("en"));
        }
        EXPECT_TRUE(QFileInfo(path()).isSymLink()) << c.why << ": the link stays as the user made it";
        EXPECT_EQ(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("default.store")})
            << c.why << ": nothing moved aside, no companion beside the link";
    }
    // The entries went to the file the link leads to.
    QFile::remove(path());
    auto db = HistoryDatabase::open(elsewhere);
    TranslationHistoryManager history(db->mainContext());
    QStringList texts;
    for (const TranslationRecord &r : history.recentRecords())
        texts.append(r.sourceText);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("through 2"), QStringLiteral("through 1"), QStringLiteral("earlier")}));
}

// Moving aside never replaces anything: a second unusable store within the same second, or a leftover file that
// already carries the dated name, leaves the first moved-aside copy as it was.
TEST_F(HistoryStoreOpening, MovingAsideNeverReplacesAnEarlierCopy)
{
    QDir().mkpath(folder());
    const auto makeUnusable = [this](const QByteArray &content) {
        ASSERT_TRUE(writeFile(path(), content.repeated(200)));
    };
    // Three unusable stores in a row, most likely within one second (their names then differ by a counter).
    QStringList moved;
    QList<QByteArray> digests;
    for (const char *content : {"first unusable store\n", "second unusable store\n", "third unusable store\n"}) {
        makeUnusable(content);
        digests.append(fileDigest(path()));
        auto db = HistoryDatabase::open(path());
        ASSERT_EQ(db->outcome(), HistoryDatabase::Outcome::Recreated);
        moved.append(db->movedAsidePath());
        db.reset();
        QFile::remove(path());
    }
    EXPECT_EQ(QSet<QString>(moved.begin(), moved.end()).size(), 3) << moved.join(QLatin1Char(' ')).toStdString();
    for (int i = 0; i < moved.size(); ++i)
        EXPECT_EQ(fileDigest(moved.at(i)), digests.at(i)) << "copy " << i + 1 << " was replaced";

    // Leftovers with the dated names of this second and the next few, at the store's name and at a companion's:
    // each is skipped and keeps its bytes.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList leftovers;
    for (int second = 0; second < 3; ++second) {
        const QString stamp = now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss"));
        const QString name = path() + QStringLiteral(".unusable-") + stamp;
        for (const QString &leftover : {name, QString(name + QStringLiteral("-2-wal"))})
            if (!QFileInfo::exists(leftover)) // else an earlier copy of this second stands there already
                leftovers << leftover;
    }
    for (const QString &leftover : leftovers)
        ASSERT_TRUE(writeFile(leftover, "leftover " + QFile::encodeName(leftover)));
    makeUnusable("fourth unusable store\n");
    const QByteArray fourth = fileDigest(path());
    auto db = HistoryDatabase::open(path());
    ASSERT_EQ(db->outcome(), HistoryDatabase::Outcome::Recreated);
    EXPECT_FALSE(leftovers.contains(db->movedAsidePath()));
    EXPECT_EQ(fileDigest(db->movedAsidePath()), fourth);
    for (const QString &leftover : leftovers) {
        QFile file(leftover);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(leftover);
        EXPECT_EQ(file.readAll(), "leftover " + QFile::encodeName(leftover)) << qPrintable(leftover);
    }
    for (int i = 0; i < moved.size(); ++i)
        EXPECT_EQ(fileDigest(moved.at(i)), digests.at(i)) << "copy " << i + 1 << " was replaced";
}

TEST_F(HistoryStoreOpening, AStoreLockedByAnotherProcessIsLeftAloneAndTheRunUsesMemory)
{
    {
        auto db = HistoryDatabase::open(path());
        recordOne(*db, QStringLiteral("earlier"));
    }
    // Another process takes the store for itself and keeps it.
    QProcess holder;
    holder.start(QStringLiteral("sqlite3"), {path()});
    ASSERT_TRUE(holder.waitForStarted());
    // The shell runs its input in order, so "held" appears only once the exclusive transaction has
    // begun. Its input stays open, which keeps the process and its lock alive during the checks.
    holder.write("PRAGMA locking_mode=EXCLUSIVE;\nBEGIN EXCLUSIVE;\nSELECT 'held';\n");
    ASSERT_TRUE(testsupport::waitFor([&] { return holder.readAllStandardOutput().contains("held"); }, 10000));

    const QStringList files = {path(), path() + QStringLiteral("-wal"), path() + QStringLiteral("-shm")};
    QList<QByteArray> before;
    for (const QString &f : files)
        before.append(fileDigest(f));
    // entryList sorts by name by default, so equal lists mean the same files. This notices a
    // moved-aside copy, which the three digests alone would not.
    const QStringList listing = QDir(folder()).entryList(QDir::Files);

    auto db = HistoryDatabase::open(path());
    EXPECT_EQ(db->outcome(), HistoryDatabase::Outcome::InMemory);
    EXPECT_FALSE(db->isPersistent());
    // Every history feature works for this run.
    {
        TranslationHistoryManager history(db->mainContext());
        // The earlier entry is not shown, as the run starts from an empty history in memory.
        EXPECT_TRUE(history.recentRecords().isEmpty());
        history.recordTranslationSuccess(QStringLiteral("this run"), QStringLiteral("x"), std::nullopt,
                                         QStringLiteral("en"));
        EXPECT_EQ(history.recentRecords().size(), 1);
    }
    for (int i = 0; i < files.size(); ++i)
        EXPECT_EQ(fileDigest(files.at(i)), before.at(i)) << qPrintable(files.at(i));
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files), listing) << "nothing moved aside or added";

    // Under locking_mode=EXCLUSIVE a COMMIT does not give the lock back, so the shell also has to
    // quit before the store can be opened again.
    holder.write("COMMIT;\n.quit\n");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    db.reset();
    EXPECT_EQ(storedTexts(path()), QStringList{QStringLiteral("earlier")}) << "the earlier history survives";
}

TEST_F(HistoryStoreOpening, AFolderThatCannotBeMadeKeepsTheHistoryInMemory)
{
    // A file stands where the folder should be.
    ASSERT_TRUE(writeFile(folder(), "not a folder"));
    // The obstacle is at the folder's name, not at the store's, so it must stay where it is with
    // its content unchanged; nothing is moved aside here.
    auto db = HistoryDatabase::open(path());
    EXPECT_EQ(db->outcome(), HistoryDatabase::Outcome::InMemory);
    EXPECT_EQ(fileDigest(folder()), QCryptographicHash::hash("not a folder", QCryptographicHash::Sha256).toHex());
}

TEST_F(HistoryStoreOpening, AStoreOpenedTwiceInOneProcessSharesItsEntries)
{
    auto first = HistoryDatabase::open(path());
    auto second = HistoryDatabase::open(path());
    recordOne(*first, QStringLiteral("one"));
    // Both handles stay open. This manager is made after the recording, so the entry must be
    // visible through the second handle without reopening or an explicit fetch.
    TranslationHistoryManager history(second->mainContext());
    ASSERT_EQ(history.recentRecords().size(), 1);
    EXPECT_EQ(history.recentRecords().first().sourceText, QStringLiteral("one"));
}

} // namespace
