// The API-key store against the real Secret Service (gnome-keyring) of the private desktop session. Each test
// process works on accounts of its own, so parallel tests never share an item.
#include "RawSecret.h"
#include "TestSupport.h"
#include "core/keychain/KeychainError.h"
#include "core/keychain/KeychainStore.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Hands out account names and deletes their items after each test, because items in the keyring
// outlive the process.
class KeychainStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip here keeps the test body from running. TearDown still runs, but finds no accounts
        // to delete.
        if (qEnvironmentVariableIsEmpty("QUILLORA_TEST_SESSION"))
            GTEST_SKIP() << "needs the Secret Service of scripts/desktop-session.sh";
    }
    void TearDown() override
    {
        for (const QString &account : m_accounts)
            deleteKeychainItem(account);
    }

    // An account of this process alone.
    QString account(const char *name)
    {
        // For process 4711, account("exact") gives com.quillora.api.test-4711-exact. Tests in one
        // process stay apart only by using different names.
        const QString account = QStringLiteral("com.quillora.api.test-%1-%2")
                                    .arg(QCoreApplication::applicationPid())
                                    .arg(QLatin1String(name));
        // The name is recorded before the test saves anything under it, so a test stopped by a
        // failed ASSERT is cleaned up too.
        m_accounts << account;
        return account;
    }

private:
    QStringList m_accounts;
};

// secret-tool's view of the items of an account: one "[path]" line per item, then label and attributes.
QString searchItems(const QString &account)
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("search"), QStringLiteral("--all"),
                                               QStringLiteral("service"), QString::fromLatin1(keychainService),
                                               QStringLiteral("account"), account});
    tool.waitForFinished(10000);
    // Both streams are joined so that a match counts whichever one the tool printed it on. All of
    // stdout comes before stderr, so the lines may not be in the order they were printed.
    return QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
}

} // namespace

TEST_F(KeychainStoreTest, KeysRoundTripExactly)
{
    const QString acct = account("exact");
    const QString keys[] = {
        QStringLiteral("  key with spaces  "), QStringLiteral("abc:fx"), QStringLiteral("한국어 키 ✓"),
        QStringLiteral("\xEF\xBB\xBF" "bom first"), QString(),
    };
    for (const QString &key : keys) {
        ASSERT_TRUE(saveKeychainItem(acct, key).ok()) << key.toStdString();
        const std::optional<QString> loaded = loadKeychainItem(acct);
        ASSERT_TRUE(loaded.has_value()) << "an empty key is a key too: [" << key.toStdString() << "]";
        EXPECT_EQ(*loaded, key);
        EXPECT_TRUE(keychainItemExists(acct)) << "[" << key.toStdString() << "]";
    }
}

TEST_F(KeychainStoreTest, SavingTwiceLeavesOneItemWithTheSecondKey)
{
    const QString acct = account("twice");
    ASSERT_TRUE(saveKeychainItem(acct, QStringLiteral("first")).ok());
    ASSERT_TRUE(saveKeychainItem(acct, QStringLiteral("second")).ok());
    EXPECT_EQ(loadKeychainItem(acct), QStringLiteral("second"));
    const QString items = searchItems(acct);
    // Each item prints one label line, so counting them counts the items: a save that added
    // instead of replacing would give 2.
    EXPECT_EQ(items.count(QStringLiteral("label = ")), 1) << items.toStdString();
    EXPECT_TRUE(items.contains(QStringLiteral("label = ") + acct)) << "labelled with the account";
    EXPECT_TRUE(items.contains(QStringLiteral("attribute.service = com.tavelin.Quillora")));
    // This searches the whole output, account name included, so the account must not itself
    // contain the word "first".
    EXPECT_FALSE(items.contains(QStringLiteral("first")));
}

TEST_F(KeychainStoreTest, AccountsAreIndependent)
{
    const QString deepl = account("deepl"), google = account("google"), azure = account("azure");
    ASSERT_TRUE(saveKeychainItem(deepl, QStringLiteral("d-key")).ok());
    ASSERT_TRUE(saveKeychainItem(google, QStringLiteral("g-key")).ok());
    ASSERT_TRUE(saveKeychainItem(azure, QStringLiteral("a-key")).ok());
    // The three items share the service attribute and differ only by account, so a delete that
    // matched on service alone would take the other two with it.
    ASSERT_TRUE(deleteKeychainItem(google).ok());
    EXPECT_EQ(loadKeychainItem(google), std::nullopt);
    EXPECT_EQ(loadKeychainItem(deepl), QStringLiteral("d-key"));
    EXPECT_EQ(loadKeychainItem(azure), QStringLiteral("a-key"));
}

TEST_F(KeychainStoreTest, DeletingAMissingItemSucceeds)
{
    const QString acct = account("missing");
    EXPECT_EQ(loadKeychainItem(acct), std::nullopt);
    EXPECT_TRUE(deleteKeychainItem(acct).ok());
    ASSERT_TRUE(saveKeychainItem(acct, QStringLiteral("k")).ok());
    EXPECT_TRUE(deleteKeychainItem(acct).ok());
    EXPECT_TRUE(deleteKeychainItem(acct).ok()) << "a second delete finds nothing and still succeeds";
    EXPECT_EQ(loadKeychainItem(acct), std::nullopt);
}

TEST_F(KeychainStoreTest, AnItemThatIsNotUtf8ReadsAsNoKey)
{
    const QString acct = account("binary");
    ASSERT_TRUE(testsupport::storeRawSecret(acct, QByteArray("\xff\xfe key", 6)));
    ASSERT_TRUE(searchItems(acct).contains(QStringLiteral("label = seeded")));

    EXPECT_EQ(loadKeychainItem(acct), std::nullopt);
    EXPECT_FALSE(keychainItemExists(acct)) << "a key that loads as none is no saved key";
    EXPECT_TRUE(deleteKeychainItem(acct).ok()) << "items made by other tools are found by their attributes";
    EXPECT_FALSE(searchItems(acct).contains(QStringLiteral("label = seeded")));
}

TEST(KeychainError, DescriptionsCarryTheSignedStatus)
{
    // The kind of error chooses the words and the status is appended as a plain decimal, minus
    // sign included. No keyring is involved, so this test runs without the desktop session.
    EXPECT_EQ(KeychainError::saveFailed(-25299).localizedDescription(), "Keychain save failed: -25299");
    EXPECT_EQ(KeychainError::deleteFailed(2).localizedDescription(), "Keychain delete failed: 2");
}
