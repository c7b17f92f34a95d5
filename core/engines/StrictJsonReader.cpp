/*
 * Parses a JSON text once and hands out its values with type checks, remembering the first
 * failure. A decoder starts at root, passes each value on with the path it has built by memberPath
 * and elementPath, and asks for the outcome at the end. Once an error is stored, the reading
 * methods return empty values without looking at their input.
 */
#include "core/engines/StrictJsonReader.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

StrictJsonReader::StrictJsonReader(const QByteArray &data)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        m_error = JsonDecodingError::notJson(parseError.errorString(), parseError.offset);
        return;
    }
    m_root = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

Error StrictJsonReader::error() const
{
    return m_error ? Error(*m_error) : Error();
}

QString StrictJsonReader::memberPath(const QString &path, const QString &key)
{
    // The root has an empty path, so its members get no leading dot: "error" first, then
    // "error.code" one level down. An element of the root array is "[0]", and its member
    // "[0].translations".
    if (path.isEmpty())
        return key;
    return path + QLatin1Char('.') + key;
}

QString StrictJsonReader::elementPath(const QString &path, qsizetype index)
{
    return path + QLatin1Char('[') + QString::number(index) + QLatin1Char(']');
}

void StrictJsonReader::fail(const QString &path, const QString &problem)
{
    // Keeps the first failure, because later ones could be mere results of the empty values
    // returned after it.
    if (!m_error)
        m_error = JsonDecodingError::mismatch(path, problem);
}

QJsonArray StrictJsonReader::array(const QJsonValue &value, const QString &path)
{
    if (m_error)
        return {};
    if (!value.isArray()) {
        fail(path, QStringLiteral("is not an array"));
        return {};
    }
    return value.toArray();
}

QJsonObject StrictJsonReader::object(const QJsonValue &value, const QString &path)
{
    if (m_error)
        return {};
    if (!value.isObject()) {
        fail(path, QStringLiteral("is not an object"));
        return {};
    }
    return value.toObject();
}

QJsonValue StrictJsonReader::member(const QJsonObject &object, const QString &path, const QString &key)
{
    if (m_error)
        return {};
    // A member that is present but null passes here and fails in the type check that follows.
    if (!object.contains(key)) {
        fail(memberPath(path, key), QStringLiteral("is missing"));
        return {};
    }
    return object.value(key);
}

QString StrictJsonReader::string(const QJsonValue &value, const QString &path)
{
    if (m_error)
        return {};
    if (!value.isString()) {
        fail(path, QStringLiteral("is not a string"));
        return {};
    }
    return value.toString();
}

qint64 StrictJsonReader::integer(const QJsonValue &value, const QString &path)
{
    if (m_error)
        return 0;
    const double number = value.toDouble();
    if (!value.isDouble() || std::trunc(number) != number || std::fabs(number) > 9007199254740992.0) {
        fail(path, QStringLiteral("is not an integer"));
        return 0;
    }
    return qint64(number);
}
