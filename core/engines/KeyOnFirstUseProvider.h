#pragma once

#include "core/engines/TranslationProvider.h"

#include <QObject>

#include <functional>
#include <memory>
#include <vector>

// A cloud engine whose key lies in a locked keyring: the key is read, and the desktop asks to unlock the keyring,
// at the engine's first request instead of when the engine is made (at launch). The reading does not block the
// interface while the user answers; requests that arrive meanwhile wait for the same reading. Then the real
// engine is made with the key; a key that cannot be read fails those requests as a missing key, and the next
// request tries again.
class KeyOnFirstUseProvider final : public TranslationProvider {
public:
    using Maker = std::function<TranslationProviderPtr(const QString &key)>;

    KeyOnFirstUseProvider(QString engineName, QString account, Maker make);
    ~KeyOnFirstUseProvider() override;

    Async<QString> translate(const QString &text, const std::optional<Language> &source,
                             const Language &target) override;
    QString name() const override { return m_engineName; }
    bool requiresAPIKey() const override { return true; }

    // The engine made with the key, once a request read it.
    const TranslationProviderPtr &engine() const { return m_engine; }

private:
    struct Waiting {
        QString text;
        std::optional<Language> source;
        Language target;
        Promise<QString> promise;
    };
    void keyRead(const std::optional<QString> &key);

    QString m_engineName;
    QString m_account;
    Maker m_make;
    TranslationProviderPtr m_engine;
    std::unique_ptr<QObject> m_context; // where the key arrives; with it goes any late answer
    std::vector<Waiting> m_waiting;
};
