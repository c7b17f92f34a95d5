/*
 * Turns a failure kind into two fixed texts, one for display and one naming the case for
 * debugging; neither carries an underlying cause.
 */
#include "core/fonts/FontError.h"

QString FontError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::InvalidURL:
        return QStringLiteral("Invalid font download URL");
    case Kind::DownloadFailed:
        return QStringLiteral("Font download failed");
    }
    return QString();
}

QString FontError::debugDescription() const
{
    return m_kind == Kind::InvalidURL ? QStringLiteral("FontError.invalidURL")
                                      : QStringLiteral("FontError.downloadFailed");
}
