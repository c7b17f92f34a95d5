#include "core/engines/TranslationProviderFactory.h"

#include "core/engines/AppleTranslationProvider.h"
#include "core/engines/AzureTranslationProvider.h"
#include "core/engines/DeepLTranslationProvider.h"
#include "core/engines/GoogleTranslationProvider.h"
#include "core/keychain/KeychainStore.h"
#include "core/settings/AppSettings.h"

TranslationProviderPtr makeTranslationProvider(const QString &engineName)
{
    if (engineName == QLatin1String("DeepL")) {
        if (const std::optional<QString> key = loadKeychainItem(QString::fromLatin1(deepLKeychainAccount)))
            return std::make_shared<DeepLTranslationProvider>(*key);
    } else if (engineName == QLatin1String("Google Cloud")) {
        if (const std::optional<QString> key = loadKeychainItem(QString::fromLatin1(googleKeychainAccount)))
            return std::make_shared<GoogleTranslationProvider>(*key);
    } else if (engineName == QLatin1String("Microsoft Azure")) {
        if (const std::optional<QString> key = loadKeychainItem(QString::fromLatin1(azureKeychainAccount))) {
            std::optional<QString> region = AppSettings::shared().azureRegion();
            if (region && region->isEmpty())
                region.reset();
            return std::make_shared<AzureTranslationProvider>(*key, region);
        }
    }
    return std::make_shared<AppleTranslationProvider>();
}
