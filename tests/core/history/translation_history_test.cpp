// The translation history over a real SQLite file in a temporary folder.
#include "LogCapture.h"
#include "TestSupport.h"
#include "core/history/HistoryContext.h"
#include "core/history/HistoryDatabase.h"
#include "core/history/TranslationHistoryManager.h"
#include "platform/log/Log.h"

#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>


namespace {

// Log lines of the history category at one level, captured while it lives, with that category's debug on.
class HistoryLog {
public:
    // setFilterRules replaces the whole rule set, and the destructor clears it again. Two of these
    // must not be nested, since the inner one's end would switch debug off for the outer one.
    HistoryLog() { QLoggingCategory::setFilterRules(QStringLiteral("com.app.quillora.history.debug=true")); }
    ~HistoryLog() { QLoggingCategory::setFilterRules(QString()); }
    QStringList lines(QtMsgType type) const
    {
        // Captured lines have the form category|level|message, and the prefix is cut off so that
        // tests compare the message alone. Any type other than QtDebugMsg is looked up as "error",
        // which is how QtCriticalMsg finds its lines.
        const QString prefix = QStringLiteral("com.app.quillora.history|%1|")
                                   .arg(type == QtDebugMsg ? QStringLiteral("debug") : QStringLiteral("error"));
        QStringList out;
        for (const QString &line : m_capture.lines())
            if (line.startsWith(prefix))
                out.append(line.mid(prefix.size()));
        return out;
    }

private:
    LogCapture m_capture;
};

// A second, independent connection to the same file: what another reader of the store sees.
class RawConnection {
public:
    // Qt keeps connections in a registry by name, and adding a name again replaces the older
    // connection. The counter gives raw-1, raw-2 and so on, so several of these objects can exist
    // side by side.
    explicit RawConnection(const QString &path) : m_name(QStringLiteral("raw-%1").arg(++s_count))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        EXPECT_TRUE(db.open());
    }
    ~RawConnection()
    {
        // The argument false fetches the connection without opening it. The handle is a temporary
        // that is gone by the next statement, as removeDatabase expects no handle to be in use.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // A failing statement is reported together with its SQL but does not stop the test, so later
    // checks may fail as a consequence of it.
    bool exec(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        const bool ok = query.exec(sql);
        EXPECT_TRUE(ok) << qPrintable(sql) << ": " << qPrintable(query.lastError().text());
        return ok;
    }
    // Collects the first column of each row, in the order of the query. A query that fails adds a
    // test failure and gives an empty list.
    QVariantList column(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        EXPECT_TRUE(query.exec(sql)) << qPrintable(query.lastError().text());
        QVariantList values;
        while (query.next())
            values.append(query.value(0));
        return values;
    }
    // On an empty list value(0) gives an invalid variant, which converts to 0. A failed query thus
    // reads as 0 rows, along with the failure that column reports.
    int count() { return column(QStringLiteral("SELECT COUNT(*) FROM TranslationRecord")).value(0).toInt(); }

private:
    static inline int s_count = 0;
    QString m_name;
};

class TranslationHistory : public ::testing::Test {
protected:
    QString path() const { return m_dir.path() + QStringLiteral("/Quillora/default.store"); }

    // Stores `n` entries whose timestamps lie in the past, oldest first, as an earlier run would have left them.
    QList<TranslationRecord> seed(int n)
    {
        // The handle closes when the function returns, so tests open the store anew. Even seed(0)
        // is useful, because it leaves a file with its table and no rows.
        auto db = HistoryDatabase::open(path());
        QList<TranslationRecord> made;
        // Entries start an hour ago and follow one second apart, so sixty of them end about 59
        // minutes ago. Anything recorded during a test is newer than they are, and made.at(0) is
        // the oldest.
        const QDateTime start = QDateTime::currentDateTimeUtc().addSecs(-3600);
        for (int i = 0; i < n; ++i) {
            TranslationRecord r;
            r.id = QUuid::createUuid();
            r.timestamp = start.addSecs(i);
            r.sourceText = QStringLiteral("old %1").arg(i);
            r.translatedText = QStringLiteral("vieux %1").arg(i);
            r.targetLanguageCode = QStringLiteral("fr");
            // Inserting through the context goes around the manager and its pruning, which is how
            // a file can come to hold sixty entries.
            db->mainContext()->insert(r);
            made.append(r);
        }
        EXPECT_FALSE(db->mainContext()->save().has_value());
        return made;
    }

    QTemporaryDir m_dir;
};

TEST_F(TranslationHistory, KeepsTheNewestFiftyAfterEachRecording)
{
    struct Case {
        int before;
        int deleted; // logged count; 0 means no pruning line
        const char *why;
    };
    // The deleted count is before + 1 - 50 when that is positive: 49 gives 0, 50 gives 1 and 60
    // gives 11.
    const Case cases[] = {
        {0, 0, "an empty store grows"},
        {49, 0, "the fiftieth entry prunes nothing"},
        {50, 1, "the fifty-first deletes exactly the oldest"},
        {60, 11, "sixty left from earlier: pruned down to fifty at the next recording"},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        m_dir.swap(dir);
        const QList<TranslationRecord> old = seed(c.before);
        // Made after seeding, so that it captures just the lines of the recording under test.
        HistoryLog log;
        {
            auto db = HistoryDatabase::open(path());
            TranslationHistoryManager history(db->mainContext());
            // With sixty stored, the list shows 50 while the file keeps the rest. The count of 11
            // logged later shows that loading had deleted none of them.
            EXPECT_EQ(history.recentRecords().size(), std::min(c.before, 50)) << c.why;
            history.recordTranslationSuccess(QStringLiteral("new"), QStringLiteral("nouveau"), QStringLiteral("en"),
                                             QStringLiteral("fr"));
            const int expected = std::min(c.before + 1, 50);
            ASSERT_EQ(history.recentRecords().size(), expected) << c.why;
            EXPECT_EQ(history.recentRecords().first().sourceText, QStringLiteral("new")) << c.why;
            if (c.before > 0) {
                // The newest seeded entry must come directly after the new one. The guard is
                // needed because last() may not be called on an empty list.
                EXPECT_EQ(history.recentRecords().at(1), old.last()) << c.why;
            }
        }
        RawConnection raw(path());
        EXPECT_EQ(raw.count(), std::min(c.before + 1, 50)) << c.why;
        const QVariantList ids = raw.column(QStringLiteral("SELECT id FROM TranslationRecord"));
        // Ids are stored without braces, so they are compared in that form. Counting rows would
        // not show which ones went; this checks that they are the oldest.
        for (int i = 0; i < c.deleted; ++i)
            EXPECT_FALSE(ids.contains(old.at(i).id.toString(QUuid::WithoutBraces))) << c.why << " oldest " << i;
        // The first survivor marks the other side of the cut. With sixty seeded, old 0 to 10 are
        // gone and old 11 to 59, 49 entries, stay beside the new one. For an empty seed there is
        // no such entry to look up.
        if (c.deleted < c.before) {
            EXPECT_TRUE(ids.contains(old.at(c.deleted).id.toString(QUuid::WithoutBraces))) << c.why;
        }
        // Other debug lines, such as the one for the recording, are filtered out. Comparing the
        // whole list then requires exactly one pruning line with the right number.
        const QStringList pruned = log.lines(QtDebugMsg).filter(QStringLiteral("히스토리 자동 정리"));
        if (c.deleted == 0) {
            EXPECT_TRUE(pruned.isEmpty()) << c.why;
        } else {
            EXPECT_EQ(pruned, QStringList{QStringLiteral("히스토리 자동 정리: %1건 삭제").arg(c.deleted)}) << c.why;
        }
    }
}

TEST_F(TranslationHistory, EntriesOfOneMillisecondListTheLaterRecordedFirst)
{
    auto db = HistoryDatabase::open(path());
    HistoryContext *context = db->mainContext();
    const QDateTime at = QDateTime::currentDateTimeUtc();
    // Each entry gets the same timestamp, so time cannot decide the order and only the sequence of
    // inserts is left. Nothing is saved here, which lets the test choose what is still pending.
    const auto entry = [&](const char *text) {
        TranslationRecord r;
        r.id = QUuid::createUuid();
        r.timestamp = at;
        r.sourceText = QString::fromLatin1(text);
        r.translatedText = r.sourceText;
        r.targetLanguageCode = QStringLiteral("fr");
        context->insert(r);
    };
    const auto listed = [&] {
        QStringList texts;
        // A failed fetch turns into an empty list, which then fails the comparison with the four
        // expected texts.
        for (const TranslationRecord &r : context->fetch(0, -1).value_or(QList<TranslationRecord>()))
            texts << r.sourceText;
        return texts;
    };
    const QStringList expected{QStringLiteral("4th"), QStringLiteral("3rd"), QStringLiteral("2nd"), QStringLiteral("1st")};
    entry("1st");
    entry("2nd");
    ASSERT_FALSE(context->save().has_value());
    entry("3rd");
    entry("4th");
    // The pending entries have to be placed before stored ones of the same time. The second check
    // repeats this once the file holds all four, so saving must not change the order.
    EXPECT_EQ(listed(), expected) << "two stored, two not yet saved";
    ASSERT_FALSE(context->save().has_value());
    EXPECT_EQ(listed(), expected) << "all four stored";
}

TEST_F(TranslationHistory, StoresFailuresAndSuccessesFieldByField)
{
    {
        auto db = HistoryDatabase::open(path());
        TranslationHistoryManager history(db->mainContext());
        HistoryLog log;
        history.recordTranslationFailure(std::nullopt, QStringLiteral("Capture error: No display found."),
                                         QStringLiteral("ko"));
        history.recordTranslationSuccess(QStringLiteral("こんにちは"), QStringLiteral("안녕하세요"), std::nullopt,
                                         QStringLiteral("ko"));
        // The failure was recorded first, so its line comes first in the log.
        EXPECT_EQ(log.lines(QtDebugMsg).first(), QStringLiteral("히스토리 기록 (실패): Capture error: No display found."));
        ASSERT_EQ(history.recentRecords().size(), 2);
        // Both may carry the same millisecond, which leaves their order open.
        const auto records = history.recentRecords();
        // Looked up by kind and not by position. The iterator is dereferenced directly, so this
        // relies on one of the two entries being a failure.
        const TranslationRecord failure = *std::find_if(records.begin(), records.end(),
                                                        [](const TranslationRecord &r) { return r.isFailure(); });
        EXPECT_TRUE(failure.isFailure());
        EXPECT_EQ(failure.sourceText, QString());
        EXPECT_FALSE(failure.sourceLanguageCode.has_value());
        EXPECT_EQ(failure.errorMessage, QStringLiteral("Capture error: No display found."));
    }
    // What is on disk, column by column, as a later run reads it.
    RawConnection raw(path());
    // The expression gives 1 for a row with the shape of a failure. Ordered by rowid, the failure
    // comes first with 1, and the success gives 0 because its translation is not NULL. A missing
    // source text is stored as an empty string, not as NULL.
    const QVariantList nullTranslation = raw.column(
        QStringLiteral("SELECT translatedText IS NULL AND sourceLanguageCode IS NULL AND sourceText = '' AND "
                       "errorMessage IS NOT NULL FROM TranslationRecord ORDER BY rowid"));
    EXPECT_EQ(nullTranslation, (QVariantList{1, 0}));
    // Joining with || gives NULL as soon as one part is NULL, so the optional columns go through
    // IFNULL. The two "none" parts show that no source language and no error were stored.
    const QVariantList success = raw.column(QStringLiteral(
        "SELECT translatedText || '|' || IFNULL(sourceLanguageCode, 'none') || '|' || IFNULL(errorMessage, 'none') || "
        "'|' || targetLanguageCode FROM TranslationRecord WHERE translatedText IS NOT NULL"));
    EXPECT_EQ(success, (QVariantList{QStringLiteral("안녕하세요|none|none|ko")}));
    // WAL mode is recorded in the database file, so this separate connection sees it without
    // setting it.
    EXPECT_EQ(raw.column(QStringLiteral("PRAGMA journal_mode")), (QVariantList{QStringLiteral("wal")}));
}

TEST_F(TranslationHistory, TextWithSqlMetacharactersIsStoredAsItIs)
{
    // The samples try to end a quoted string, imitate bound parameters such as ?1 and :name, and
    // carry line breaks, a tab and characters outside the basic plane.
    const QStringList texts = {
        QStringLiteral("'); DROP TABLE TranslationRecord; --"),
        QStringLiteral("\" OR 1=1 -- 'quoted' \\ back\\slash %_ wildcards ?1 :name @x $y"),
        QStringLiteral("line one\nline two\r\n\ttabbed; SELECT * FROM sqlite_master;"),
        QStringLiteral("emoji 👩‍💻 and a NUL-free tail ×"),
    };
    {
        auto db = HistoryDatabase::open(path());
        TranslationHistoryManager history(db->mainContext());
        // The same text also goes into both language codes, so each text column has to take it
        // unchanged, not just the source text.
        for (const QString &text : texts)
            history.recordTranslationSuccess(text, text + QStringLiteral(" (tr)"), text, text);
        history.recordTranslationFailure(texts.first(), texts.at(1), texts.at(2));
    }
    // Read through a new handle after the first one closed, so the texts have made the trip
    // through the file. The four successes and one failure give five entries.
    auto db = HistoryDatabase::open(path());
    TranslationHistoryManager reopened(db->mainContext());
    ASSERT_EQ(reopened.recentRecords().size(), texts.size() + 1);
    QStringList stored;
    for (const TranslationRecord &r : reopened.recentRecords()) {
        if (r.isFailure()) {
            EXPECT_EQ(r.sourceText, texts.first());
            EXPECT_EQ(r.errorMessage, texts.at(1));
            EXPECT_EQ(r.targetLanguageCode, texts.at(2));
            continue;
        }
        EXPECT_EQ(*r.translatedText, r.sourceText + QStringLiteral(" (tr)"));
        EXPECT_EQ(r.sourceLanguageCode, r.sourceText);
        EXPECT_EQ(r.targetLanguageCode, r.sourceText);
        stored.append(r.sourceText);
    }
    // Both lists are sorted because the order of the entries does not matter here, just their
    // content.
    std::sort(stored.begin(), stored.end());
    QStringList expected = texts;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(stored, expected);
}

TEST_F(TranslationHistory, LogsTheFirstThirtyUserPerceivedCharacters)
{
    const QString family = QStringLiteral("👨‍👩‍👧"); // one cluster of five code points
    const QString accented = QStringLiteral("e\u0301");    // e + combining acute: one cluster
    const QString jamo = QStringLiteral("\u1100\u1161");  // conjoining jamo: one syllable
    struct Case {
        QString text;
        QString logged;
        const char *why;
    };
    // Cutting by UTF-16 units would go wrong here. The family emoji takes 8 units, so 30 of them
    // are 240 units and a cut at 30 would fall inside the fourth. In the jamo case 29 syllables
    // take 58 units, and the x is the thirtieth character.
    const Case cases[] = {
        {QStringLiteral("0123456789"), QStringLiteral("0123456789"), "shorter than 30: whole text, dots still written"},
        {QString(100, QLatin1Char('a')), QString(30, QLatin1Char('a')), "100 characters: the first 30"},
        {family.repeated(40), family.repeated(30), "emoji sequences count as one character each"},
        {accented.repeated(31), accented.repeated(30), "a combining mark stays with its letter"},
        {jamo.repeated(29) + QStringLiteral("xyz"), jamo.repeated(29) + QStringLiteral("x"), "jamo syllables"},
        {QString(), QString(), "no text at all"},
    };
    auto db = HistoryDatabase::open(path());
    TranslationHistoryManager history(db->mainContext());
    for (const Case &c : cases) {
        HistoryLog log;
        history.recordTranslationSuccess(c.text, QStringLiteral("t"), std::nullopt, QStringLiteral("en"));
        // The whole list is compared, so one extra debug line would fail the case. The cases share
        // one store, but six recordings stay far below fifty and cause no pruning line.
        EXPECT_EQ(log.lines(QtDebugMsg), QStringList{QStringLiteral("히스토리 기록 (성공): \"%1...\"").arg(c.logged)})
            << c.why;
        EXPECT_TRUE(log.lines(QtCriticalMsg).isEmpty()) << c.why;
    }
    // With debug output off, the text itself never reaches the log.
    QLoggingCategory::setFilterRules(QStringLiteral("com.app.quillora.history.debug=false"));
    // These rules are set after the last HistoryLog is gone, since its destructor would clear
    // them. The clean-up below keeps them from reaching later tests.
    EXPECT_EQ(redacted(lcHistory(), QStringLiteral("secret")), QStringLiteral("<private>"));
    QLoggingCategory::setFilterRules(QString());
}

TEST_F(TranslationHistory, AFailingSaveLeavesTheCallerUnharmedAndLosesNothing)
{
    auto db = HistoryDatabase::open(path());
    TranslationHistoryManager history(db->mainContext());
    // A trigger is part of the file's schema, so one created through this connection also applies
    // to inserts made by the store's own connection.
    RawConnection other(path());
    // Another writer of the file makes every insert fail, as a full disk or a read-only store would.
    other.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TranslationRecord "
                              "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
    // Attached after the manager has loaded its list, so the counts start with the recording.
    QSignalSpy changed(&history, &TranslationHistoryManager::recentRecordsChanged);
    {
        HistoryLog log;
        history.recordTranslationSuccess(QStringLiteral("kept"), QStringLiteral("gardé"), std::nullopt,
                                         QStringLiteral("fr"));
        // One failed save must give one error line, not one for each attempt or row.
        const QStringList errors = log.lines(QtCriticalMsg);
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors.first().startsWith(QStringLiteral("히스토리 저장 실패: "))) << qPrintable(errors.first());
        // The record line must not read as a kept entry.
        const QStringList recorded = log.lines(QtDebugMsg).filter(QStringLiteral("히스토리 기록"));
        ASSERT_EQ(recorded.size(), 1);
        EXPECT_TRUE(recorded.first().startsWith(QStringLiteral("히스토리 기록 (성공, 저장 실패로 메모리에만 보관): ")))
            << qPrintable(recorded.first());
    }
    // The running program still lists the entry; the file does not hold it yet.
    ASSERT_EQ(history.recentRecords().size(), 1);
    EXPECT_EQ(history.recentRecords().first().sourceText, QStringLiteral("kept"));
    // Listeners are told about the entry although it was not saved, because the working list did
    // change.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(other.count(), 0);

    // Once the store takes writes again, the next save writes the waiting entry too.
    other.exec(QStringLiteral("DROP TRIGGER refuse"));
    {
        HistoryLog log;
        history.recordTranslationFailure(QStringLiteral("next"), QStringLiteral("Translation failed: x"),
                                         QStringLiteral("fr"));
        // The plain wording, without the note about being kept in memory, is the sign that this
        // save went through.
        EXPECT_EQ(log.lines(QtDebugMsg).filter(QStringLiteral("히스토리 기록 (실패): ")).size(), 1);
    }
    // The waiting "kept" and the new "next" make two rows. Neither is lost or written twice.
    EXPECT_EQ(other.count(), 2);
    EXPECT_EQ(history.recentRecords().size(), 2);
}

TEST_F(TranslationHistory, NotifiesOnlyWhenTheWorkingListChanges)
{
    seed(3);
    auto db = HistoryDatabase::open(path());
    TranslationHistoryManager history(db->mainContext());
    QSignalSpy changed(&history, &TranslationHistoryManager::recentRecordsChanged);

    // Reads the same three entries again. The change counts below add up over the test: 0 here,
    // then 1, 2, 3 and still 3.
    history.fetchRecentRecords(50);
    EXPECT_EQ(changed.count(), 0) << "a reload without changes notifies nobody";

    RawConnection other(path());
    // With the table renamed, the manager's query has nothing to read and fails. The list goes
    // from three entries to none, which is a change and is notified.
    other.exec(QStringLiteral("ALTER TABLE TranslationRecord RENAME TO Gone"));
    history.fetchRecentRecords(50);
    EXPECT_TRUE(history.recentRecords().isEmpty()) << "a failed fetch empties the list";
    EXPECT_EQ(changed.count(), 1);
    other.exec(QStringLiteral("ALTER TABLE Gone RENAME TO TranslationRecord"));

    // The same manager recovers by a plain fetch once the table is back; neither it nor the store
    // has to be reopened.
    history.fetchRecentRecords(50);
    EXPECT_EQ(history.recentRecords().size(), 3);
    EXPECT_EQ(changed.count(), 2);

    {
        HistoryLog log;
        history.deleteAllHistory();
        EXPECT_EQ(log.lines(QtDebugMsg), QStringList{QStringLiteral("히스토리 전체 삭제")});
    }
    EXPECT_TRUE(history.recentRecords().isEmpty());
    EXPECT_EQ(changed.count(), 3);
    // The deletion has reached the file by the time the call returns, with no separate save in the
    // test.
    EXPECT_EQ(other.count(), 0);
    {
        HistoryLog log;
        // The log line is written again even though there was nothing to delete; the signal
        // depends on the list changing, the log line does not.
        history.deleteAllHistory();
        EXPECT_EQ(changed.count(), 3) << "deleting an empty history notifies nobody";
        EXPECT_EQ(log.lines(QtDebugMsg), QStringList{QStringLiteral("히스토리 전체 삭제")});
    }
}

TEST_F(TranslationHistory, ASingleEntryDeletedThroughTheContextLeavesTheStore)
{
    const QList<TranslationRecord> old = seed(5);
    auto db = HistoryDatabase::open(path());
    TranslationHistoryManager history(db->mainContext());
    // The removal goes past the manager, so the test follows it with a save, which takes it to the
    // file, and a fetch, which renews the manager's list. The list and the file are checked
    // separately after that.
    history.modelContext()->remove(old.at(2));
    history.saveHistory();
    history.fetchRecentRecords(50);
    EXPECT_EQ(history.recentRecords().size(), 4);
    EXPECT_FALSE(history.recentRecords().contains(old.at(2)));
    RawConnection raw(path());
    EXPECT_EQ(raw.count(), 4);
}

// The history window's delete is saved at once: a program killed right after it (the store never closed,
// nothing run at exit) leaves the entry deleted, for the next run and for any other reader of the file.
TEST_F(TranslationHistory, AnEntryDeletedInTheHistoryWindowStaysDeletedWhenTheProgramIsKilled)
{
    seed(5);
    QProcess program;
    program.start(QStringLiteral(QUILLORA_BINARY_DIR "/tests/fixtures/history_fixture"),
                  {path(), QStringLiteral("old 2")});
    ASSERT_TRUE(program.waitForStarted());
    QByteArray output;
    ASSERT_TRUE(testsupport::waitFor([&] {
        output += program.readAllStandardOutput();
        return output.contains('\n');
    }, 30000)) << program.readAllStandardError().toStdString();
    ASSERT_EQ(output.trimmed(), QByteArray("deleted"));
    program.kill();
    ASSERT_TRUE(program.waitForFinished(10000));
    ASSERT_EQ(program.exitStatus(), QProcess::CrashExit) << "killed, not ended";

    {
        RawConnection raw(path());
        EXPECT_EQ(raw.count(), 4) << "another reader of the file still sees the entry";
    }
    auto db = HistoryDatabase::open(path());
    ASSERT_EQ(db->outcome(), HistoryDatabase::Outcome::Opened);
    TranslationHistoryManager history(db->mainContext());
    QStringList texts;
    for (const TranslationRecord &r : history.recentRecords())
        texts.append(r.sourceText);
    EXPECT_EQ(texts, (QStringList{QStringLiteral("old 4"), QStringLiteral("old 3"), QStringLiteral("old 1"),
                                  QStringLiteral("old 0")}));
}

// Saves that fail (a full disk, say) still leave the running list right: the newest first, the oldest pruned
// from view, and the store catches up at the first save that works.
TEST_F(TranslationHistory, WhileSavesFailTheNewestComeFirstAndTheOldestGo)
{
    // Fifty entries fill the history exactly, so each of the recordings below pushes one old entry
    // out.
    const QList<TranslationRecord> old = seed(50);
    auto db = HistoryDatabase::open(path());
    TranslationHistoryManager history(db->mainContext());
    RawConnection other(path());
    other.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TranslationRecord "
                              "BEGIN SELECT RAISE(ABORT, 'the disk is full'); END"));
    for (const char *text : {"a", "b", "c"})
        history.recordTranslationSuccess(QLatin1String(text), QLatin1String(text), std::nullopt, QStringLiteral("en"));

    // Recording a, b and c drops old 0 to 2. The remaining 47, reversed to newest first, follow
    // the three new ones and make 50.
    QList<TranslationRecord> expected = old.mid(3);
    std::reverse(expected.begin(), expected.end());
    QStringList texts;
    for (const TranslationRecord &r : history.recentRecords())
        texts.append(r.sourceText);
    ASSERT_EQ(texts.size(), 50);
    EXPECT_EQ(texts.mid(0, 3), (QStringList{QStringLiteral("c"), QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(history.recentRecords().mid(3), expected) << "the three oldest are gone from the list";
    // The trigger refuses inserts but not deletes. A count still at 50 therefore also shows that
    // no old row was deleted while its replacement could not be written.
    EXPECT_EQ(other.count(), 50) << "nothing reached the store";

    other.exec(QStringLiteral("DROP TRIGGER refuse"));
    history.recordTranslationSuccess(QStringLiteral("d"), QStringLiteral("d"), std::nullopt, QStringLiteral("en"));
    // The save for d also brings in a, b and c and removes four old rows: 50 + 4 - 4 = 50. Of the
    // seeded entries, old 0 to 3 are gone and old 4 is the oldest left.
    EXPECT_EQ(other.count(), 50);
    const QVariantList ids = other.column(QStringLiteral("SELECT id FROM TranslationRecord"));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(ids.contains(old.at(i).id.toString(QUuid::WithoutBraces))) << "oldest " << i;
    EXPECT_TRUE(ids.contains(old.at(4).id.toString(QUuid::WithoutBraces)));
    EXPECT_EQ(history.recentRecords().first().sourceText, QStringLiteral("d"));
}

// Rows another program wrote, with ids in upper case or no UUID at all and timestamps as text, are ordered by the
// time they hold and pruned like any other.
TEST_F(TranslationHistory, RowsOfAnotherProgramAreOrderedAndPrunedByWhatTheyHold)
{
    // Creates the file and its table without any rows, since the foreign writer below only
    // inserts.
    seed(0);
    const QString upper = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString numericText = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const qint64 hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600).toMSecsSinceEpoch();
    struct Row {
        QString id;
        // A QVariant binds with the type it holds, so the rows can offer an integer, a text or a
        // real number as their time.
        QVariant timestamp;
        const char *text;
    };
    // Newest first, as they must be listed.
    const Row rows[] = {
        {upper, hourAgo, "upper-case id, integer time"},
        {numericText, QString::number(hourAgo - 1000), "milliseconds as text"},
        {QStringLiteral("row-1"), QStringLiteral("2020-05-01T10:00:00Z"), "ISO time as text"},
        {QStringLiteral("row-1"), QStringLiteral("2020-05-01 09:00:00"), "SQLite's text time, the same id again"},
        {QStringLiteral("17"), 1.5e12, "a real number"},
        {QStringLiteral("row-3"), QStringLiteral("yesterday"), "a time that is no time"},
    };
    {
        // The block ends the life of this handle before removeDatabase is called below, as Qt
        // requires of a connection that is being removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign-writer"));
        db.setDatabaseName(path());
        ASSERT_TRUE(db.open());
        for (const Row &row : rows) {
            QSqlQuery insert(db);
            ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO TranslationRecord (id, timestamp, sourceText, "
                                                      "translatedText, targetLanguageCode) VALUES (?, ?, ?, 'x', 'en')")));
            insert.addBindValue(row.id);
            insert.addBindValue(row.timestamp);
            insert.addBindValue(QString::fromLatin1(row.text));
            ASSERT_TRUE(insert.exec()) << qPrintable(insert.lastError().text());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("foreign-writer"));

    auto db = HistoryDatabase::open(path());
    TranslationHistoryManager history(db->mainContext());
    QStringList listed;
    for (const TranslationRecord &r : history.recentRecords())
        listed.append(r.sourceText);
    QStringList expected;
    for (const Row &row : rows)
        expected.append(QString::fromLatin1(row.text));
    EXPECT_EQ(listed, expected);
    // A set drops equal elements, so a size of 6 means that the two rows sharing the id "row-1"
    // still differ as records.
    EXPECT_EQ(QSet<TranslationRecord>(history.recentRecords().cbegin(), history.recentRecords().cend()).size(), 6)
        << "every row is an entry of its own, even two with one id";

    history.recordTranslationSuccess(QStringLiteral("new"), QStringLiteral("x"), std::nullopt, QStringLiteral("en"));
    EXPECT_EQ(history.recentRecords().first().sourceText, QStringLiteral("new")) << "above every older row";
    // These 49 recordings and "new" make fifty of the program's own entries. Together with the six
    // foreign rows that is 56, so exactly those six have to go.
    for (int i = 1; i < 50; ++i)
        history.recordTranslationSuccess(QStringLiteral("n%1").arg(i), QStringLiteral("x"), std::nullopt,
                                         QStringLiteral("en"));
    RawConnection raw(path());
    EXPECT_EQ(raw.count(), 50);
    // Recognizes foreign rows by text, leaving out "new" and anything that starts with n. LIKE
    // ignores case for ASCII letters, so a row added to the table above must not begin with n or
    // N, or it would escape this check.
    const QVariantList left = raw.column(QStringLiteral("SELECT COUNT(*) FROM TranslationRecord WHERE translatedText = 'x' "
                                                        "AND sourceText NOT LIKE 'n%' AND sourceText <> 'new'"));
    EXPECT_EQ(left.value(0).toInt(), 0) << "every foreign row was pruned";
    ASSERT_EQ(history.recentRecords().size(), 50);
    // The last recording leads and the first one, "new", has become the oldest of the fifty.
    // Recordings made in quick succession may share a millisecond, so this also depends on the
    // later one being listed first.
    EXPECT_EQ(history.recentRecords().first().sourceText, QStringLiteral("n49"));
    EXPECT_EQ(history.recentRecords().last().sourceText, QStringLiteral("new"));
}

} // namespace
