#pragma once

#include "core/engines/TranslationProvider.h"

#include <functional>

// A cloud engine whose key lies in a locked keyring: the key is read, and the keyring asks to be unlocked, at the
// engine's first request instead of when the engine is made (at launch). Then the real engine is made with it;
// a key that cannot be read then fails the request as a missing key.
class KeyOnFirstUseProvider final : public TranslationProvider {
public:
    using Maker = std::function<TranslationProviderPtr(const QString &key)>;

    KeyOnFirstUseProvider(QString engineName, QString account, Maker make);

    Async<QString> translate(const QString &text, const std::optional<Language> &source,
                             const Language &target) override;
    QString name() const override { return m_engineName; }
    bool requiresAPIKey() const override { return true; }

    // The engine made with the key, once a request read it.
    const TranslationProviderPtr &engine() const { return m_engine; }

private:
    QString m_engineName;
    QString m_account;
    Maker m_make;
    TranslationProviderPtr m_engine;
};
