#include "core/engines/KeyOnFirstUseProvider.h"

#include "core/engines/TranslationError.h"
#include "core/keychain/KeychainStore.h"

KeyOnFirstUseProvider::KeyOnFirstUseProvider(QString engineName, QString account, Maker make)
    : m_engineName(std::move(engineName)), m_account(std::move(account)), m_make(std::move(make))
{
}

Async<QString> KeyOnFirstUseProvider::translate(const QString &text, const std::optional<Language> &source,
                                                const Language &target)
{
    if (!m_engine) {
        const std::optional<QString> key = loadKeychainItem(m_account);
        if (!key)
            return Async<QString>::rejected(TranslationError::apiKeyMissing());
        m_engine = m_make(*key);
    }
    return m_engine->translate(text, source, target);
}
