// The key flags, set when the settings are first made, against the private desktop session's real Secret
// Service: a flag is on exactly when loading the engine's key would give one. Its own process, so that the
// settings are made only after the items below are stored.
#include "RawSecret.h"
#include "TestSupport.h"
#include "core/keychain/KeychainStore.h"
#include "core/settings/AppSettings.h"

#include <gtest/gtest.h>

TEST(AppSettingsKeyFlags, OnExactlyWhenTheKeyLoads)
{
    if (!testsupport::inDesktopSession())
        GTEST_SKIP() << "needs the private desktop session's Secret Service";
    const QString deepL = QString::fromLatin1(deepLKeychainAccount);
    const QString google = QString::fromLatin1(googleKeychainAccount);
    const QString azure = QString::fromLatin1(azureKeychainAccount);
    for (const QString &account : {deepL, google, azure})
        ASSERT_TRUE(deleteKeychainItem(account).ok());

    // DeepL: bytes another program stored that are not UTF-8; Google: an empty key, which is a key; Azure: none.
    ASSERT_TRUE(testsupport::storeRawSecret(deepL, QByteArray("\xc3\x28 not UTF-8 \xff", 14)));
    ASSERT_TRUE(saveKeychainItem(google, QString()).ok());
    ASSERT_FALSE(loadKeychainItem(deepL).has_value());

    const AppSettings &settings = AppSettings::shared();
    EXPECT_FALSE(settings.hasDeepLKey()) << "an item that loads as no key is no saved key";
    EXPECT_TRUE(settings.hasGoogleKey());
    EXPECT_FALSE(settings.hasAzureKey());

    for (const QString &account : {deepL, google, azure})
        EXPECT_TRUE(deleteKeychainItem(account).ok());
}
