#pragma once

#include "async/Result.h"

#include <QObject>
#include <QString>

#include <functional>

#include <optional>

// The API keys of the cloud engines, kept only in the desktop's Secret Service: one item per engine, with the
// attributes "service" (always keychainService) and "account" (one of the accounts below), labelled with the
// account, in the default collection. A key is stored as its exact UTF-8 bytes, neither trimmed nor checked;
// an empty key is a key. Without a Secret Service nothing is stored anywhere else.

inline constexpr const char *keychainService = "com.tavelin.Quillora";
inline constexpr const char *deepLKeychainAccount = "com.quillora.api.deepl";
inline constexpr const char *googleKeychainAccount = "com.quillora.api.google";
inline constexpr const char *azureKeychainAccount = "com.quillora.api.azure";

// The key of `account`, or none: also when the Secret Service cannot be reached, the item is locked and nobody
// unlocks it in time, or the stored bytes are not valid UTF-8. Never fails.
std::optional<QString> loadKeychainItem(const QString &account);

// The same for a key in a locked keyring, without blocking: the desktop asks the user to unlock it (at most
// kUnlockTimeoutMs); `done` runs on `context`'s thread with the key or none, and not at all once `context` is gone.
inline constexpr int kUnlockTimeoutMs = 120000;
void loadKeychainItemUnlocking(const QString &account, QObject *context,
                               std::function<void(std::optional<QString>)> done);

// Whether a key is stored for `account`, found by the item's attributes: a locked keyring is not unlocked, so
// nothing prompts and the answer comes at once (a locked item counts as a key). An unlocked item counts only when
// loadKeychainItem would give its key: stored bytes that are not UTF-8 are no key. False when the Secret Service
// cannot be reached.
bool keychainItemExists(const QString &account);
// Whether the key of `account` is stored in a locked keyring (reading it would ask the user to unlock it).
bool keychainItemIsLocked(const QString &account);

// Stores `key` for `account`, replacing a previous key in one step, so a failed save keeps the old key.
// Fails with KeychainError::saveFailed.
Result<Done> saveKeychainItem(const QString &account, const QString &key);

// Removes the key of `account`; an account without a key counts as done. Fails with KeychainError::deleteFailed.
Result<Done> deleteKeychainItem(const QString &account);
