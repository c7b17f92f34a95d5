#pragma once

#include "core/history/TranslationRecord.h"

#include <QList>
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

    // Entries newest first (by timestamp only; equal timestamps come in no defined order), skipping `offset`,
    // at most `limit` of them (a negative limit: all). Nothing when the store cannot be read.
    std::optional<QList<TranslationRecord>> fetch(int offset, int limit) const;

    // Deletes every entry of the store in one statement, and forgets the pending changes. The error text when
    // the store refused; then nothing changed.
    std::optional<QString> deleteAll();

private:
    QSqlDatabase m_database;
    QList<TranslationRecord> m_pendingInserts;
    QList<QUuid> m_pendingDeletes;
};
