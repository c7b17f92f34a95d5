/*
 * Queues requests until the key has been read, then builds the real engine and forwards them to
 * it; later requests go straight to that engine.
 */
#include "core/engines/KeyOnFirstUseProvider.h"

#include "core/engines/TranslationError.h"
#include "core/keychain/KeychainStore.h"

KeyOnFirstUseProvider::KeyOnFirstUseProvider(QString engineName, QString account, Maker make)
    : m_engineName(std::move(engineName)), m_account(std::move(account)), m_make(std::move(make)),
      m_context(std::make_unique<QObject>())
{
}

KeyOnFirstUseProvider::~KeyOnFirstUseProvider()
{
    // Requests still waiting for the key end as cancelled, so their callers are not left without
    // an answer.
    for (const Waiting &waiting : m_waiting)
        waiting.promise.reject(CancellationError());
}

Async<QString> KeyOnFirstUseProvider::translate(const QString &text, const std::optional<Language> &source,
                                                const Language &target)
{
    if (m_engine)
        return m_engine->translate(text, source, target);
    Promise<QString> promise;
    m_waiting.push_back({text, source, target, promise});
    // Only the request that finds the queue empty starts a reading; two more arriving before the
    // key just join it.
    if (m_waiting.size() == 1)
        loadKeychainItemUnlocking(m_account, m_context.get(), [this](std::optional<QString> key) { keyRead(key); });
    return promise.future();
}

void KeyOnFirstUseProvider::keyRead(const std::optional<QString> &key)
{
    std::vector<Waiting> waiting;
    // Emptying the member first lets a request made during the loop start a fresh reading without
    // disturbing the list being walked.
    waiting.swap(m_waiting);
    if (key)
        m_engine = m_make(*key);
    for (Waiting &w : waiting) {
        // With no key, m_engine stays null, so the next translate queues and reads again.
        if (!m_engine) {
            w.promise.reject(TranslationError::apiKeyMissing());
            continue;
        }
        m_engine->translate(w.text, w.source, w.target).then(m_context.get(), [promise = w.promise](Result<QString> r) {
            promise.complete(std::move(r));
        });
    }
}
