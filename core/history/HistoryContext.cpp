#include "core/history/HistoryContext.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTimeZone>
#include <QVariant>

#include <algorithm>

namespace {

std::optional<QString> optionalText(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.toString();
}

// A text column that is never NULL: Qt binds a null QString as NULL, so an empty text must be a non-null one.
QString presentText(const QString &text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}

QVariant optionalText(const std::optional<QString> &text)
{
    return text ? QVariant(presentText(*text)) : QVariant(QMetaType::fromType<QString>());
}

QString errorText(const QSqlError &error)
{
    return error.text().trimmed();
}

} // namespace

const QString &HistoryContext::tableName()
{
    static const QString name = QStringLiteral("TranslationRecord");
    return name;
}

HistoryContext::HistoryContext(QSqlDatabase database) : m_database(std::move(database)) {}

void HistoryContext::insert(const TranslationRecord &record)
{
    m_pendingInserts.append(record);
}

void HistoryContext::remove(const TranslationRecord &record)
{
    const auto pending = std::find(m_pendingInserts.begin(), m_pendingInserts.end(), record);
    if (pending != m_pendingInserts.end()) {
        m_pendingInserts.erase(pending); // never written: nothing to delete in the store
        return;
    }
    if (!m_pendingDeletes.contains(record.id))
        m_pendingDeletes.append(record.id);
}

std::optional<QString> HistoryContext::save()
{
    if (!hasChanges())
        return std::nullopt;
    if (!m_database.transaction())
        return errorText(m_database.lastError());

    const auto fail = [this](const QSqlError &error) -> std::optional<QString> {
        m_database.rollback();
        return errorText(error);
    };

    QSqlQuery remove(m_database);
    if (!remove.prepare(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(tableName())))
        return fail(remove.lastError());
    for (const QUuid &id : std::as_const(m_pendingDeletes)) {
        remove.bindValue(0, id.toString(QUuid::WithoutBraces));
        if (!remove.exec())
            return fail(remove.lastError());
    }

    QSqlQuery insert(m_database);
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (id, timestamp, sourceText, translatedText, errorMessage, "
                                       "sourceLanguageCode, targetLanguageCode) VALUES (?, ?, ?, ?, ?, ?, ?)")
                            .arg(tableName())))
        return fail(insert.lastError());
    for (const TranslationRecord &record : std::as_const(m_pendingInserts)) {
        insert.bindValue(0, record.id.toString(QUuid::WithoutBraces));
        insert.bindValue(1, record.timestamp.toMSecsSinceEpoch());
        insert.bindValue(2, presentText(record.sourceText));
        insert.bindValue(3, optionalText(record.translatedText));
        insert.bindValue(4, optionalText(record.errorMessage));
        insert.bindValue(5, optionalText(record.sourceLanguageCode));
        insert.bindValue(6, presentText(record.targetLanguageCode));
        if (!insert.exec())
            return fail(insert.lastError());
    }

    if (!m_database.commit())
        return fail(m_database.lastError());
    m_pendingDeletes.clear();
    m_pendingInserts.clear();
    return std::nullopt;
}

std::optional<QList<TranslationRecord>> HistoryContext::fetch(int offset, int limit) const
{
    offset = std::max(offset, 0);
    // The wanted window of the merged view lies within this many newest stored rows.
    const qint64 storedLimit = limit < 0 ? -1 : qint64(offset) + limit + m_pendingDeletes.size();

    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT id, timestamp, sourceText, translatedText, errorMessage, "
                                      "sourceLanguageCode, targetLanguageCode FROM %1 "
                                      "ORDER BY timestamp DESC, rowid DESC LIMIT ?")
                           .arg(tableName())))
        return std::nullopt;
    query.bindValue(0, storedLimit);
    if (!query.exec())
        return std::nullopt;

    QList<TranslationRecord> records;
    while (query.next()) {
        TranslationRecord record;
        record.id = QUuid::fromString(query.value(0).toString());
        if (m_pendingDeletes.contains(record.id))
            continue;
        record.timestamp = QDateTime::fromMSecsSinceEpoch(query.value(1).toLongLong(), QTimeZone::utc());
        record.sourceText = query.value(2).toString();
        record.translatedText = optionalText(query.value(3));
        record.errorMessage = optionalText(query.value(4));
        record.sourceLanguageCode = optionalText(query.value(5));
        record.targetLanguageCode = query.value(6).toString();
        records.append(std::move(record));
    }
    if (query.lastError().isValid())
        return std::nullopt;

    // Entries of one millisecond stay in the order they were recorded, the later first: the unsaved ones come
    // after everything stored, and among them the later one was appended last.
    if (!m_pendingInserts.isEmpty()) {
        QList<TranslationRecord> merged(m_pendingInserts.crbegin(), m_pendingInserts.crend());
        merged.append(std::move(records));
        records = std::move(merged);
        std::stable_sort(records.begin(), records.end(), [](const TranslationRecord &a, const TranslationRecord &b) {
            return a.timestamp > b.timestamp;
        });
    }
    if (offset >= records.size())
        return QList<TranslationRecord>();
    return records.mid(offset, limit < 0 ? -1 : limit);
}

std::optional<QString> HistoryContext::deleteAll()
{
    QSqlQuery query(m_database);
    if (!query.exec(QStringLiteral("DELETE FROM %1").arg(tableName())))
        return errorText(query.lastError());
    m_pendingInserts.clear();
    m_pendingDeletes.clear();
    return std::nullopt;
}
