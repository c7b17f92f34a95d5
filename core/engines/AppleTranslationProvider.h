#pragma once

#include "core/engines/TranslationProvider.h"

#include <QPointer>

class TranslationBridge;

// The on-device engine, "Apple Translation": every request goes to the translation bridge unchanged, and its
// result or error comes back unchanged.
class AppleTranslationProvider final : public TranslationProvider {
public:
    // Over TranslationBridge::shared() unless another bridge is given.
    explicit AppleTranslationProvider(TranslationBridge *bridge = nullptr);

    Async<QString> translate(const QString &text, const std::optional<Language> &source,
                             const Language &target) override;
    QString name() const override;
    bool requiresAPIKey() const override { return false; }

    static QString engineName();

private:
    QPointer<TranslationBridge> m_bridge;
};
