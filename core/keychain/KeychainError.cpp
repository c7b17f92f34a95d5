/*
 * Builds the two kinds of keychain error around the status of the failed call and words them in
 * two forms, both carrying that number.
 */
#include "core/keychain/KeychainError.h"

KeychainError KeychainError::saveFailed(std::int32_t status)
{
    return KeychainError(Kind::SaveFailed, status);
}

KeychainError KeychainError::deleteFailed(std::int32_t status)
{
    return KeychainError(Kind::DeleteFailed, status);
}

QString KeychainError::localizedDescription() const
{
    const QString prefix = m_kind == Kind::SaveFailed ? QStringLiteral("Keychain save failed: ")
                                                      : QStringLiteral("Keychain delete failed: ");
    return prefix + QString::number(m_status);
}

QString KeychainError::debugDescription() const
{
    // A failed save with status 5 reads "KeychainError.saveFailed(5)". Any kind other than
    // SaveFailed is worded as a deletion, here and above, so a third kind would need its own
    // branch in both.
    return (m_kind == Kind::SaveFailed ? QStringLiteral("KeychainError.saveFailed(")
                                       : QStringLiteral("KeychainError.deleteFailed("))
           + QString::number(m_status) + QLatin1Char(')');
}
