#include "core/engines/TranslationProviderFactory.h"

#include "core/engines/AppleTranslationProvider.h"
#include "core/engines/AzureTranslationProvider.h"
#include "core/engines/DeepLTranslationProvider.h"
#include "core/engines/GoogleTranslationProvider.h"
#include "core/engines/KeyOnFirstUseProvider.h"
#include "core/keychain/KeychainStore.h"
#include "core/settings/AppSettings.h"

namespace {

// The cloud engine over the key of `account`, or none when no key is stored. A key in a locked keyring is read
// at the first request, so that making the engine (at launch) never asks to unlock it.
TranslationProviderPtr cloudEngine(const QString &engineName, const char *account,
                                   const KeyOnFirstUseProvider::Maker &make)
{
    const QString accountName = QString::fromLatin1(account);
    if (keychainItemIsLocked(accountName))
        return std::make_shared<KeyOnFirstUseProvider>(engineName, accountName, make);
    if (const std::optional<QString> key = loadKeychainItem(accountName))
        return make(*key);
    return nullptr;
}

} // namespace

TranslationProviderPtr makeTranslationProvider(const QString &engineName)
{
    TranslationProviderPtr engine;
    if (engineName == QLatin1String("DeepL")) {
        engine = cloudEngine(engineName, deepLKeychainAccount, [](const QString &key) {
            return std::make_shared<DeepLTranslationProvider>(key);
        });
    } else if (engineName == QLatin1String("Google Cloud")) {
        engine = cloudEngine(engineName, googleKeychainAccount, [](const QString &key) {
            return std::make_shared<GoogleTranslationProvider>(key);
        });
    } else if (engineName == QLatin1String("Microsoft Azure")) {
        engine = cloudEngine(engineName, azureKeychainAccount, [](const QString &key) {
            std::optional<QString> region = AppSettings::shared().azureRegion();
            if (region && region->isEmpty())
                region.reset();
            return std::make_shared<AzureTranslationProvider>(key, region);
        });
    }
    return engine ? engine : std::make_shared<AppleTranslationProvider>();
}
