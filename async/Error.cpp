/*
 * Answers for a null Error here, with empty text or a log placeholder, and otherwise asks the
 * shared error object anew on each call.
 */
#include "async/Error.h"

QString Error::localizedDescription() const
{
    return m_error ? m_error->localizedDescription() : QString();
}

QString Error::debugDescription() const
{
    return m_error ? m_error->debugDescription() : QStringLiteral("(no error)");
}

bool Error::isCancellation() const
{
    return is<CancellationError>();
}

QString CancellationError::localizedDescription() const
{
    return QStringLiteral("The operation was cancelled.");
}

QString CancellationError::debugDescription() const
{
    return QStringLiteral("CancellationError");
}

PlatformError::PlatformError(QString domain, QString text, int code)
    : m_domain(std::move(domain)), m_text(std::move(text)), m_code(code)
{
}

QString PlatformError::debugDescription() const
{
    // Domain "net", code 7 and text "timed out" give "net error 7: timed out".
    return QStringLiteral("%1 error %2: %3").arg(m_domain).arg(m_code).arg(m_text);
}
