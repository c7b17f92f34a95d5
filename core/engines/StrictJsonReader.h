#pragma once

#include "core/engines/JsonDecodingError.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

// Reads a JSON answer the strict way: every member asked for must be present with the asked type. The first
// failure is kept (as a JsonDecodingError naming its path, "[0].translations[1].to is missing") and every
// later step gives an empty value, so a decoder reads straight through and checks ok() once at the end.
class StrictJsonReader {
public:
    // Parses `data`; a text that is not JSON is the first failure.
    explicit StrictJsonReader(const QByteArray &data);

    QJsonValue root() const { return m_root; }

    QJsonArray array(const QJsonValue &value, const QString &path);
    QJsonObject object(const QJsonValue &value, const QString &path);
    // The member `key` of `object` (at `path`); a missing member is a failure.
    QJsonValue member(const QJsonObject &object, const QString &path, const QString &key);
    QString string(const QJsonValue &value, const QString &path);
    // A number without a fractional part.
    qint64 integer(const QJsonValue &value, const QString &path);

    bool ok() const { return !m_error.has_value(); }
    Error error() const;

    static QString memberPath(const QString &path, const QString &key);
    static QString elementPath(const QString &path, qsizetype index);

private:
    void fail(const QString &path, const QString &problem);

    QJsonValue m_root;
    std::optional<JsonDecodingError> m_error;
};
