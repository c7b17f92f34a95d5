#pragma once

#include "async/Async.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The desktop's Secret Service (org.freedesktop.secrets), reached through libsecret's synchronous service API.
// Items carry the string attributes "service" and "account" under a schema whose name is not matched, and live
// in the default collection. There is no other storage: without a Secret Service nothing is stored or found.
//
// Every call is bounded: when the service does not answer within the timeout (no service on the bus, a hung
// daemon, an unlock prompt nobody answers), the call is cancelled and reported as failed.
namespace SecretStore {

// The outcome of a write. `status` is 0 on success, else the code of libsecret's error (or of GLib's "timed out"
// error when the service did not answer in time); `message` is libsecret's text, never the secret.
struct Status {
    bool ok = true;
    int status = 0;
    QString message;
};

// The secret's bytes exactly as stored, or nothing when no item matches or the service cannot be reached.
std::optional<QByteArray> lookup(const QString &schemaName, const QString &service, const QString &account);

// The same without blocking the caller, for a secret in a locked keyring: the Secret Service asks the user to
// unlock it, which may take a while; `timeoutMs` bounds the wait. Completes on a thread of its own.
Async<std::optional<QByteArray>> lookupUnlocking(const QString &schemaName, const QString &service,
                                                 const QString &account, int timeoutMs);

// Whether an item matches and whether it is locked, found by its attributes alone: a locked collection is not
// unlocked (no prompt) and the secret is not read. Missing also when the service cannot be reached.
enum class ItemState { Missing, Unlocked, Locked };
ItemState itemState(const QString &schemaName, const QString &service, const QString &account);

// The same, with the secret's bytes of an unlocked item (none for a locked one, which stays locked, or when the
// service gave no secret).
struct Peek {
    ItemState state = ItemState::Missing;
    std::optional<QByteArray> secret;
};
Peek peek(const QString &schemaName, const QString &service, const QString &account);

// Stores `secret` under `label` in one step: an item with the same attributes is replaced, so a failed store
// leaves the previous item as it was.
Status store(const QString &schemaName, const QString &service, const QString &account, const QString &label,
             const QByteArray &secret);

// Removes the matching items; "nothing matched" is success.
Status remove(const QString &schemaName, const QString &service, const QString &account);

// How long one call may take, in milliseconds.
int timeoutMs();

} // namespace SecretStore
