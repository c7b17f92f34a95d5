#pragma once

#include "core/history/HistoryContext.h"

#include <QString>

#include <memory>

// The container of the translation history: one SQLite database (Qt SQL, WAL) with the table of
// `TranslationRecord`, kept in the data folder as "Quillora/default.store" with its "-wal" and "-shm" companions.
//
// Opening never fails. A symbolic link at the store's name that leads to a regular file is followed, as SQLite
// would: that file is the store, with its companions beside it. A file that is not a usable database (not SQLite,
// corrupt or failing the quick integrity check, content without the history table, or a table of another shape),
// anything but a regular file where the store or a companion is (a FIFO, a folder, a device, a link at a
// companion) and a link that leads nowhere are moved aside as they are (a link as a link, what it points to left
// untouched), with the companions at the store's name, under a dated name that replaces nothing, and a fresh
// store is made in its place. Any other
// failure (the store locked by another process, no permission, no space, a folder that cannot be made) leaves
// every file as it is, and the history of that run lives in memory only.
class HistoryDatabase {
public:
    enum class Outcome {
        Opened,     // the store on disk, as it was
        Recreated,  // the unusable file was moved aside; a fresh store on disk
        InMemory,   // nothing on disk is used this run
    };

    // "<XDG data folder>/Quillora/default.store".
    static QString defaultPath();

    static std::unique_ptr<HistoryDatabase> open(const QString &path = defaultPath());
    // A store held in memory only.
    static std::unique_ptr<HistoryDatabase> openInMemory();

    ~HistoryDatabase();
    HistoryDatabase(const HistoryDatabase &) = delete;
    HistoryDatabase &operator=(const HistoryDatabase &) = delete;

    // The context through which the history is read and written.
    HistoryContext *mainContext() const { return m_context.get(); }

    Outcome outcome() const { return m_outcome; }
    bool isPersistent() const { return m_outcome != Outcome::InMemory; }
    // The store's file; empty when in memory.
    QString filePath() const { return m_filePath; }
    // Where an unusable file was moved to (Recreated only).
    QString movedAsidePath() const { return m_movedAsidePath; }

private:
    HistoryDatabase(QString connectionName, Outcome outcome, QString filePath, QString movedAsidePath);

    QString m_connectionName;
    Outcome m_outcome;
    QString m_filePath;
    QString m_movedAsidePath;
    std::unique_ptr<HistoryContext> m_context;
};
