/*
 * Words the two kinds of decoding failure, unparsable text and a value that does not fit, as one
 * readable sentence each.
 */
#include "core/engines/JsonDecodingError.h"

JsonDecodingError JsonDecodingError::notJson(const QString &reason, int offset)
{
    return JsonDecodingError(QStringLiteral("The response could not be read because it is not valid JSON (%1 at "
                                            "offset %2).")
                                 .arg(reason)
                                 .arg(offset));
}

JsonDecodingError JsonDecodingError::mismatch(const QString &path, const QString &problem)
{
    const QString where = path.isEmpty() ? QStringLiteral("the answer") : QLatin1Char('"') + path + QLatin1Char('"');
    // Both values go into one arg call, so a "%2" inside a path is not taken for a placeholder.
    // Path "error.code" with "is not an integer" ends in: "error.code" is not an integer.
    return JsonDecodingError(QStringLiteral("The response could not be decoded: %1 %2.").arg(where, problem));
}

QString JsonDecodingError::debugDescription() const
{
    return QStringLiteral("JsonDecodingError(") + m_text + QLatin1Char(')');
}
