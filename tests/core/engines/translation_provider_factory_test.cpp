// The engine factory against the real Secret Service of the private desktop session. It reads the program's
// own accounts, which every process of the session shares: ctest runs each TEST in a process of its own, in
// parallel, so all cases live in one TEST and run one after another.
#include "core/engines/AzureTranslationProvider.h"
#include "core/engines/DeepLTranslationProvider.h"
#include "core/engines/GoogleTranslationProvider.h"
#include "core/engines/TranslationProviderFactory.h"
#include "core/keychain/KeychainStore.h"
#include "core/settings/AppSettings.h"
#include "platform/preferences/Preferences.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

const QString kDeepL = QString::fromLatin1(deepLKeychainAccount);
const QString kGoogle = QString::fromLatin1(googleKeychainAccount);
const QString kAzure = QString::fromLatin1(azureKeychainAccount);

// Deleting an account that holds nothing must report success too, because this runs before
// anything is stored. A failed ASSERT returns from this helper only; the caller goes on.
void clearKeys()
{
    for (const QString &account : {kDeepL, kGoogle, kAzure})
        ASSERT_TRUE(deleteKeychainItem(account).ok());
}

// Leaves exactly the given accounts filled. Without clearing first, a key from the row before
// would remain, and the row that asks for "DeepL" with no keys would still find one.
void storeKeys(const QMap<QString, QString> &keys)
{
    clearKeys();
    for (auto it = keys.begin(); it != keys.end(); ++it)
        ASSERT_TRUE(saveKeychainItem(it.key(), it.value()).ok());
}

// The name must match exactly: "deepl" and "DeepL " with a trailing space both fall back to "Apple
// Translation" although every key is stored. A known name without its own key falls back as well,
// whatever other keys exist.
void engineByNameAndStoredKeys()
{
    const QMap<QString, QString> all = {{kDeepL, "deepl-key"}, {kGoogle, "google-key"}, {kAzure, "azure-key"}};
    struct Case {
        const char *name;
        QMap<QString, QString> keys;
        const char *engine;
        // Null means that the fallback engine is expected, which needs no key. An empty text is
        // different: an item stored with an empty value counts as present, so "DeepL" is still
        // made.
        const char *apiKey; // of the cloud engine made
    } cases[] = {
        {"Apple Translation", all, "Apple Translation", nullptr},
        {"", all, "Apple Translation", nullptr},
        {"Yandex", all, "Apple Translation", nullptr},
        {"deepl", all, "Apple Translation", nullptr},
        {"DeepL ", all, "Apple Translation", nullptr},
        {"DeepL", {}, "Apple Translation", nullptr},
        {"DeepL", {{kDeepL, "  key with spaces  "}}, "DeepL", "  key with spaces  "},
        {"DeepL", {{kDeepL, ""}}, "DeepL", ""},
        {"Google Cloud", {{kDeepL, "d"}, {kAzure, "a"}}, "Apple Translation", nullptr},
        {"Google Cloud", all, "Google Cloud", "google-key"},
        {"Microsoft Azure", {{kDeepL, "d"}, {kGoogle, "g"}}, "Apple Translation", nullptr},
        {"Microsoft Azure", all, "Microsoft Azure", "azure-key"},
    };
    for (const Case &c : cases) {
        storeKeys(c.keys);
        const TranslationProviderPtr engine = makeTranslationProvider(QString::fromUtf8(c.name));
        ASSERT_TRUE(engine) << c.name;
        EXPECT_EQ(engine->name(), QLatin1String(c.engine)) << "\"" << c.name << "\"";
        EXPECT_EQ(engine->requiresAPIKey(), c.apiKey != nullptr) << c.name;
        // The fallback engine has no key to compare.
        if (!c.apiKey)
            continue;
        QString key;
        // The key is read through the concrete class, so the cast finds out which engine was made.
        // With no match the key stays a null QString, which equals an empty one, so for the row
        // with the empty key it is the name check above that identifies the engine.
        if (auto *deepL = dynamic_cast<DeepLTranslationProvider *>(engine.get()))
            key = deepL->apiKey();
        else if (auto *google = dynamic_cast<GoogleTranslationProvider *>(engine.get()))
            key = google->apiKey();
        else if (auto *azure = dynamic_cast<AzureTranslationProvider *>(engine.get()))
            key = azure->apiKey();
        EXPECT_EQ(key, QString::fromUtf8(c.apiKey)) << c.name;
    }
}

void cloudEnginesTakeTheHostsOfTheSettings()
{
    // Both keys are needed: without its key an engine is replaced by the fallback, and the casts
    // below would give null.
    storeKeys({{kGoogle, "g"}, {kAzure, "a"}});
    auto google = std::dynamic_pointer_cast<GoogleTranslationProvider>(makeTranslationProvider("Google Cloud"));
    auto azure = std::dynamic_pointer_cast<AzureTranslationProvider>(makeTranslationProvider("Microsoft Azure"));
    ASSERT_TRUE(google && azure);
    EXPECT_EQ(google->baseURL(), QUrl(QStringLiteral("https://translation.googleapis.com/language/translate/v2")));
    EXPECT_EQ(azure->baseURL(), QUrl(QStringLiteral("https://api.cognitive.microsofttranslator.com/translate")));

    AppSettings::shared().setGoogleCloudHost(QStringLiteral("http://127.0.0.1:8123"));
    AppSettings::shared().setAzureHost(QStringLiteral("http://127.0.0.1:8124"));
    google = std::dynamic_pointer_cast<GoogleTranslationProvider>(makeTranslationProvider("Google Cloud"));
    azure = std::dynamic_pointer_cast<AzureTranslationProvider>(makeTranslationProvider("Microsoft Azure"));
    ASSERT_TRUE(google && azure);
    EXPECT_EQ(google->baseURL(), QUrl(QStringLiteral("http://127.0.0.1:8123/language/translate/v2")));
    EXPECT_EQ(azure->baseURL(), QUrl(QStringLiteral("http://127.0.0.1:8124/translate")));
    // Removing the stored values brings the default hosts back for whatever runs later in this
    // session.
    Preferences::remove(QStringLiteral("com.quillora.googleCloudHost"));
    Preferences::remove(QStringLiteral("com.quillora.azureHost"));
}

void azureRegionIsNoneWhenAbsentOrEmpty()
{
    storeKeys({{kAzure, "azure-key"}});
    // Each pair holds the stored value and the region expected from it. A stored empty text counts
    // as no region, while surrounding spaces are kept as they are.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {std::nullopt, std::nullopt},
        {QString(""), std::nullopt},
        {QString("westeurope"), QString("westeurope")},
        {QString(" westeurope "), QString(" westeurope ")},
    };
    for (const auto &[stored, expected] : cases) {
        if (stored)
            Preferences::setText(QStringLiteral("com.quillora.azureRegion"), *stored);
        else
            Preferences::remove(QStringLiteral("com.quillora.azureRegion"));
        const auto azure = std::dynamic_pointer_cast<AzureTranslationProvider>(makeTranslationProvider("Microsoft Azure"));
        ASSERT_TRUE(azure);
        EXPECT_EQ(azure->region(), expected) << stored.value_or("<absent>").toStdString();
    }
}

// Makes the same engine before and after its key is deleted. The second call falls back, so the
// factory remembers neither the key nor the engine, while the first engine keeps working with
// "first".
void keyIsReadAfreshAtEveryCall()
{
    storeKeys({{kDeepL, "first"}});
    const TranslationProviderPtr before = makeTranslationProvider("DeepL");
    ASSERT_TRUE(deleteKeychainItem(kDeepL).ok());
    const TranslationProviderPtr after = makeTranslationProvider("DeepL");
    EXPECT_EQ(before->name(), QStringLiteral("DeepL"));
    EXPECT_EQ(after->name(), QStringLiteral("Apple Translation"));
    EXPECT_EQ(std::dynamic_pointer_cast<DeepLTranslationProvider>(before)->apiKey(), QStringLiteral("first"))
        << "an engine keeps the key of its creation";

    storeKeys({{kDeepL, "second"}});
    const auto again = std::dynamic_pointer_cast<DeepLTranslationProvider>(makeTranslationProvider("DeepL"));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->apiKey(), QStringLiteral("second"));
}

} // namespace

TEST(TranslationProviderFactory, EnginesFromNamesKeysAndSettings)
{
    // Outside the private session this would delete and overwrite the accounts of whoever runs it,
    // so the test is skipped before it touches any.
    if (qEnvironmentVariableIsEmpty("QUILLORA_TEST_SESSION"))
        GTEST_SKIP() << "needs the Secret Service of scripts/desktop-session.sh";
    {
        // The trace names the step in each failure message. An ASSERT that fails inside a step
        // ends that step only, so the later ones still run.
        SCOPED_TRACE("engine by name and stored keys");
        engineByNameAndStoredKeys();
    }
    {
        SCOPED_TRACE("hosts of the settings");
        cloudEnginesTakeTheHostsOfTheSettings();
    }
    {
        SCOPED_TRACE("Azure region");
        azureRegionIsNoneWhenAbsentOrEmpty();
    }
    {
        SCOPED_TRACE("key read afresh");
        keyIsReadAfreshAtEveryCall();
    }
    // The accounts and the region are shared by the session, so they are emptied at the end.
    clearKeys();
    Preferences::remove(QStringLiteral("com.quillora.azureRegion"));
}
