#include "core/keychain/KeychainStore.h"

#include "core/keychain/KeychainError.h"
#include "platform/secrets/SecretStore.h"

#include <QStringDecoder>

namespace {

// The schema's name, matched by nothing: items are found by their two attributes alone.
const QString kSchemaName = QStringLiteral("com.tavelin.Quillora");

QString service()
{
    return QString::fromLatin1(keychainService);
}

} // namespace

namespace {

std::optional<QString> decodedKey(const std::optional<QByteArray> &bytes)
{
    if (!bytes)
        return std::nullopt;
    // A leading byte-order mark is part of the key like any other character.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // Decoding runs only when the result is converted to a QString, so the type must be spelled
    // out here: with `auto`, `hasError()` would be asked too early. Being stateless, the decoder
    // counts a sequence cut off at the end as an error.
    const QString key = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return key;
}

} // namespace

std::optional<QString> loadKeychainItem(const QString &account)
{
    return decodedKey(SecretStore::lookup(kSchemaName, service(), account));
}

void loadKeychainItemUnlocking(const QString &account, QObject *context,
                               std::function<void(std::optional<QString>)> done)
{
    SecretStore::lookupUnlocking(kSchemaName, service(), account, kUnlockTimeoutMs)
        .then(context, [done = std::move(done)](Result<std::optional<QByteArray>> bytes) {
            // A failed lookup, a missing item and undecodable bytes all reach `done` as none.
            done(bytes.ok() ? decodedKey(bytes.value()) : std::nullopt);
        });
}

bool keychainItemExists(const QString &account)
{
    const SecretStore::Peek found = SecretStore::peek(kSchemaName, service(), account);
    switch (found.state) {
    case SecretStore::ItemState::Missing:
        return false;
    case SecretStore::ItemState::Locked:
        return true; // its bytes are read, and checked, at the first use, when the keyring is unlocked
    case SecretStore::ItemState::Unlocked:
        break;
    }
    // A key counts only when loading it would give one: bytes that are not UTF-8 load as no key.
    return decodedKey(found.secret).has_value();
}

bool keychainItemIsLocked(const QString &account)
{
    return SecretStore::itemState(kSchemaName, service(), account) == SecretStore::ItemState::Locked;
}

Result<Done> saveKeychainItem(const QString &account, const QString &key)
{
    // The account is passed twice, once as the attribute the item is found by and once as its
    // label.
    const SecretStore::Status status = SecretStore::store(kSchemaName, service(), account, account, key.toUtf8());
    if (!status.ok)
        return KeychainError::saveFailed(status.status);
    return Done{};
}

Result<Done> deleteKeychainItem(const QString &account)
{
    const SecretStore::Status status = SecretStore::remove(kSchemaName, service(), account);
    if (!status.ok)
        return KeychainError::deleteFailed(status.status);
    return Done{};
}
