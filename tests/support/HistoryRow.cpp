/*
 * Fetches the newest history entry and the total count in one query, over a named SQLite
 * connection that is added and removed within the same call.
 */
#include "HistoryRow.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>

std::optional<HistoryRow> HistoryRow::newest()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/Quillora/default.store");
    const QString connection = QStringLiteral("history-row-reader");
    std::optional<HistoryRow> row;
    {
        // The inner scope destroys the query and this handle before removeDatabase() runs; Qt
        // warns about a connection still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            // The rowid breaks ties between equal timestamps. An empty table yields no row, so the
            // result stays empty, just as when opening fails.
            if (query.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM TranslationRecord), sourceText, translatedText, "
                                          "errorMessage FROM TranslationRecord ORDER BY timestamp DESC, rowid DESC LIMIT 1")) &&
                query.next())
                row = HistoryRow{query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                                 query.value(3).toString()};
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return row;
}
