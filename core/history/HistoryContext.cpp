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

// The ids given to rows whose stored id is no UUID of their own (another program's row ids, or one id on two
// rows): derived from the row, so that the same row has the same id at every fetch.
const QUuid kRowIdNamespace = QUuid::fromString(QStringLiteral("{6f1c6d0e-2b9a-4c55-9a3e-5f0d2f6a8b71}"));

// A stored timestamp as milliseconds since 1970 (UTC), whatever the row holds: a number (this program writes
// integers), a number written as text, or a date and time in ISO 8601 or SQLite's own text form (UTC when no
// offset is given). Anything else counts as the oldest possible time.
qint64 storedTime(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::ULongLong:
    case QMetaType::UInt:
        return value.toLongLong();
    case QMetaType::Double:
        return qint64(value.toDouble());
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        bool ok = false;
        if (const qint64 whole = text.toLongLong(&ok); ok)
            return whole;
        if (const double fraction = text.toDouble(&ok); ok)
            return qint64(fraction);
        QString iso = text;
        if (iso.size() > 10 && iso.at(10) == u' ')
            iso[10] = u'T';
        QDateTime time = QDateTime::fromString(iso, Qt::ISODateWithMs);
        if (!time.isValid())
            return 0;
        if (time.timeSpec() == Qt::LocalTime)
            time.setTimeZone(QTimeZone::utc());
        return time.toMSecsSinceEpoch();
    }
    default:
        return 0;
    }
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

    // A fetched row is deleted as the row it is, by its row number and its id as stored (whatever its case or
    // type), so that a row renumbered meanwhile is never taken for another.
    QSqlQuery removeRow(m_database);
    if (!removeRow.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ? AND id IS ?").arg(tableName())))
        return fail(removeRow.lastError());
    QSqlQuery removeId(m_database);
    if (!removeId.prepare(QStringLiteral("DELETE FROM %1 WHERE id = ?").arg(tableName())))
        return fail(removeId.lastError());
    for (const QUuid &id : std::as_const(m_pendingDeletes)) {
        const auto stored = m_storedRows.constFind(id);
        QSqlQuery &remove = stored != m_storedRows.cend() ? removeRow : removeId;
        if (stored != m_storedRows.cend()) {
            remove.bindValue(0, stored->rowId);
            remove.bindValue(1, stored->id);
        } else {
            remove.bindValue(0, id.toString(QUuid::WithoutBraces));
        }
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
    for (const QUuid &id : std::as_const(m_pendingDeletes))
        m_storedRows.remove(id);
    m_pendingDeletes.clear();
    m_pendingInserts.clear();
    return std::nullopt;
}

std::optional<QList<TranslationRecord>> HistoryContext::fetch(int offset, int limit) const
{
    offset = std::max(offset, 0);

    // Every row, ordered here by what its timestamp holds: SQL would sort text after every number. The store is
    // kept at the newest entries, so it stays small. Rows of one time come newest written first.
    QSqlQuery query(m_database);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT rowid, id, timestamp, sourceText, translatedText, errorMessage, "
                                   "sourceLanguageCode, targetLanguageCode FROM %1 ORDER BY rowid DESC")
                        .arg(tableName())))
        return std::nullopt;

    QList<TranslationRecord> records;
    QHash<QUuid, StoredRow> storedRows;
    while (query.next()) {
        const StoredRow stored{query.value(0).toLongLong(), query.value(1)};
        TranslationRecord record;
        record.id = stored.id.typeId() == QMetaType::QString ? QUuid::fromString(stored.id.toString()) : QUuid();
        if (record.id.isNull() || storedRows.contains(record.id))
            record.id = QUuid::createUuidV5(kRowIdNamespace, QByteArray::number(stored.rowId));
        storedRows.insert(record.id, stored);
        if (m_pendingDeletes.contains(record.id))
            continue;
        record.timestamp = QDateTime::fromMSecsSinceEpoch(storedTime(query.value(2)), QTimeZone::utc());
        record.sourceText = query.value(3).toString();
        record.translatedText = optionalText(query.value(4));
        record.errorMessage = optionalText(query.value(5));
        record.sourceLanguageCode = optionalText(query.value(6));
        record.targetLanguageCode = query.value(7).toString();
        records.append(std::move(record));
    }
    if (query.lastError().isValid())
        return std::nullopt;
    m_storedRows = std::move(storedRows);

    // Pending entries are the newest written: among equal times they come first.
    QList<TranslationRecord> merged(m_pendingInserts.crbegin(), m_pendingInserts.crend());
    merged += records;
    records = std::move(merged);
    std::stable_sort(records.begin(), records.end(), [](const TranslationRecord &a, const TranslationRecord &b) {
        return a.timestamp > b.timestamp;
    });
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
    m_storedRows.clear();
    return std::nullopt;
}
