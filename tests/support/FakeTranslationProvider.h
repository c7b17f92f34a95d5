/*
 * Records each translation request with its arguments and returns a future that stays pending
 * until the test completes the matching promise in `calls`. Requests are kept in call order, so a
 * test can finish them in another order or leave one unanswered.
 */
#pragma once

#include "core/engines/TranslationProvider.h"

#include <vector>

// An engine completed by hand: each call leaves a pending promise in `calls`.
class FakeTranslationProvider : public TranslationProvider {
public:
    explicit FakeTranslationProvider(QString name = QStringLiteral("Fake")) : m_name(std::move(name)) {}

    struct Call {
        QString text;
        std::optional<Language> source;
        Language target;
        Promise<QString> promise;
    };

    Async<QString> translate(const QString &text, const std::optional<Language> &source,
                             const Language &target) override
    {
        calls.push_back({text, source, target, Promise<QString>()});
        return calls.back().promise.future();
    }
    QString name() const override { return m_name; }
    bool requiresAPIKey() const override { return false; }

    std::vector<Call> calls;

private:
    QString m_name;
};
