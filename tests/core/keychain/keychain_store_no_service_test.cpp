// The API-key store where no Secret Service can be reached: nothing is stored, anywhere.
#include "TestSupport.h"
#include "core/keychain/KeychainError.h"
#include "core/keychain/KeychainStore.h"
#include "platform/secrets/SecretStore.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every file below `root` whose bytes contain `needle`.
QStringList filesHolding(const QString &root, const QByteArray &needle)
{
    // QDir::Hidden lets the walk enter dot directories as well as list dot files, and links are
    // not followed, so a link loop cannot trap it. A file that cannot be opened is passed over
    // without an error.
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            found << file.fileName();
    }
    return found;
}

} // namespace

TEST(KeychainStoreWithoutSecretService, SaveFailsLoadFindsNothingAndNoFileHoldsTheKey)
{
    // A session bus address where nothing listens, set before anything reaches the bus in this process.
    QTemporaryDir nowhere;
    ASSERT_TRUE(nowhere.isValid());
    // The directory is fresh and holds no socket of that name, so connecting fails rather than
    // reaching a real keyring.
    qputenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + nowhere.filePath(QStringLiteral("no-bus"))).toUtf8());

    const QString account = QStringLiteral("com.quillora.api.deepl");
    const QString key = QStringLiteral("secret-key-7f3a9c-never-stored");
    QElapsedTimer timer;
    timer.start();
    const Result<Done> saved = saveKeychainItem(account, key);
    ASSERT_FALSE(saved.ok());
    ASSERT_TRUE(saved.error().is<KeychainError>());
    EXPECT_EQ(saved.error().as<KeychainError>()->kind(), KeychainError::Kind::SaveFailed);
    EXPECT_TRUE(saved.error().localizedDescription().startsWith(QStringLiteral("Keychain save failed: ")));
    EXPECT_FALSE(saved.error().localizedDescription().contains(key));
    EXPECT_EQ(loadKeychainItem(account), std::nullopt);
    // Deleting reports failure when the service is unreachable, unlike deleting a missing item
    // from a working keyring, which succeeds.
    EXPECT_FALSE(deleteKeychainItem(account).ok());
    // Three calls share a budget of four timeouts: if the timeout were 1000 ms, they would have to
    // end within 4000 ms in total.
    EXPECT_LT(timer.elapsed(), 4 * SecretStore::timeoutMs()) << "bounded, never hanging";

    const QByteArray needle = key.toUtf8();
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "HOME", "XDG_RUNTIME_DIR"}) {
        const QString root = qEnvironmentVariable(variable);
        // The empty check comes first because QDir of an empty path means the current directory.
        // The file system root is skipped, since the search reads each file it can open.
        if (root.isEmpty() || !QDir(root).exists() || root == QDir::rootPath())
            continue;
        EXPECT_EQ(filesHolding(root, needle), QStringList()) << variable;
    }
}
