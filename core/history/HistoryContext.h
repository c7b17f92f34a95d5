#pragma once

#include "core/history/TranslationRecord.h"

#include <QHash>
#include <QList>
#include <QUuid>
#include <QVariant>
#include <QSqlDatabase>
#include <QString>

#include <optional>

// The working context of the history database: inserts and deletions wait in the context until `save()` writes
// them in one transaction. A save that fails keeps them pending (a later save tries again), and every fetch sees
// them, so a write failure never hides an entry from the running program. Main thread only.
class HistoryContext {
public:
    // The name of the one table and its seven columns, in order.
    static const QString &tableName();

    explicit HistoryContext(QSqlDatabase database);

    void insert(const TranslationRecord &record);
    void remove(const TranslationRecord &record);
    bool hasChanges() const { return !m_pendingInserts.isEmpty() || !m_pendingDeletes.isEmpty(); }

    // Writes the pending changes. On failure they stay pending and the error text is returned.
    std::optional<QString> save();

    // Entries newest first by timestamp (equal timestamps: the later written first), skipping `offset`, at most
    // `limit` of them (a negative limit: all). Rows written by another program are read as they are: a timestamp
    // stored as text or as a number, an id in any case or no UUID at all (such a row gets an id of its own).
    // Nothing when the store cannot be read.
    std::optional<QList<TranslationRecord>> fetch(int offset, int limit) const;

    // Deletes every entry of the store in one statement, and forgets the pending changes. The error text when
    // the store refused; then nothing changed.
    std::optional<QString> deleteAll();

private:
    // Where a fetched entry lies in the store: its row and its id exactly as stored.
    struct StoredRow {
        qint64 rowId = 0;
        QVariant id;
    };

    QSqlDatabase m_database;
    QList<TranslationRecord> m_pendingInserts;
    QList<QUuid> m_pendingDeletes;
    mutable QHash<QUuid, StoredRow> m_storedRows; // as of the last fetch
};
