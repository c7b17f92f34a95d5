// The API-key store over a keyring that is locked at launch: the key flags come from the items' attributes
// without unlocking (no prompt, no wait), and a cloud engine reads its key only at its first request.
#include "AwaitResult.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "core/engines/KeyOnFirstUseProvider.h"
#include "core/engines/TranslationError.h"
#include "core/engines/TranslationProviderFactory.h"
#include "core/keychain/KeychainStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <libsecret/secret.h>

#include <gtest/gtest.h>

namespace {

// Locks the default collection of the session's Secret Service, as a screen lock or a fresh login leaves it.
bool lockDefaultCollection()
{
    GError *error = nullptr;
    SecretService *service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    if (!service) {
        g_clear_error(&error);
        return false;
    }
    SecretCollection *collection =
        secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
    bool locked = false;
    if (collection) {
        GList *objects = g_list_append(nullptr, collection);
        locked = secret_service_lock_sync(service, objects, nullptr, nullptr, &error) > 0;
        g_list_free(objects);
        g_object_unref(collection);
    }
    g_clear_error(&error);
    g_object_unref(service);
    return locked;
}

} // namespace

TEST(KeychainStoreWithALockedKeyring, FlagsWithoutUnlockingAndTheKeyAtTheFirstRequest)
{
    for (const char *tool : {"dbus-daemon", "gnome-keyring-daemon"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << "needs " << tool;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // A private bus with a keyring of its own, so that locking it touches no other test.
    QFile config(dir.filePath(QStringLiteral("bus.conf")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("<busconfig><type>session</type><listen>unix:dir=" + dir.path().toUtf8()
                 + "</listen><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>");
    config.close();
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config.fileName(),
                                              QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    ASSERT_TRUE(bus.waitForStarted());
    ASSERT_TRUE(testsupport::waitFor([&] { return bus.canReadLine(); }, 10000));
    const QByteArray address = bus.readLine().trimmed();
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);

    QProcess keyring;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QString::fromUtf8(address));
    QDir(dir.path()).mkpath(QStringLiteral("data"));
    QDir(dir.path()).mkpath(QStringLiteral("runtime"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    keyring.setProcessEnvironment(env);
    keyring.start(QStringLiteral("gnome-keyring-daemon"),
                  {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    ASSERT_TRUE(keyring.waitForStarted());
    keyring.write("quillora");
    keyring.closeWriteChannel();

    const QString deepL = QString::fromLatin1(deepLKeychainAccount);
    ASSERT_TRUE(testsupport::waitFor([&] { return saveKeychainItem(deepL, QStringLiteral("key:fx")).ok(); }, 10000))
        << "the private keyring did not come up";
    EXPECT_FALSE(keychainItemIsLocked(deepL));
    ASSERT_TRUE(lockDefaultCollection());

    {
        LogCapture log;
        EXPECT_TRUE(keychainItemExists(deepL)) << "a locked key is still a key";
        EXPECT_TRUE(keychainItemIsLocked(deepL));
        EXPECT_FALSE(keychainItemExists(QString::fromLatin1(googleKeychainAccount)));
        // Made at launch: the engine is DeepL's, and nothing asked for the key yet.
        const TranslationProviderPtr engine = makeTranslationProvider(QStringLiteral("DeepL"));
        EXPECT_EQ(engine->name(), QStringLiteral("DeepL"));
        const auto deferred = std::dynamic_pointer_cast<KeyOnFirstUseProvider>(engine);
        ASSERT_TRUE(deferred);
        EXPECT_EQ(deferred->engine(), nullptr);
        EXPECT_TRUE(log.lines().filter(QStringLiteral("did not answer")).isEmpty())
            << "the flags waited for an unlock: " << log.lines().join('\n').toStdString();

        // The first request reads the key, which asks to unlock; here nobody answers, so it fails as a missing key.
        const auto failed = testsupport::awaitResult(
            deferred->translate(QStringLiteral("Hello"), std::nullopt, Language::fromIdentifier(QStringLiteral("es"))));
        ASSERT_TRUE(failed && !failed->ok());
        ASSERT_TRUE(failed->error().is<TranslationError>());
        EXPECT_EQ(failed->error().as<TranslationError>()->kind(), TranslationError::Kind::ApiKeyMissing);
    }

    keyring.terminate();
    keyring.waitForFinished(5000);
    bus.terminate();
    bus.waitForFinished(5000);
}
