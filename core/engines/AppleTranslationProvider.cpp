/*
 * Hands translation requests to a TranslationBridge that it does not own.
 */
#include "core/engines/AppleTranslationProvider.h"

#include "core/engines/TranslationBridge.h"

AppleTranslationProvider::AppleTranslationProvider(TranslationBridge *bridge)
    : m_bridge(bridge ? bridge : &TranslationBridge::shared())
{
}

QString AppleTranslationProvider::engineName()
{
    return QStringLiteral("Apple Translation");
}

QString AppleTranslationProvider::name() const
{
    return engineName();
}

Async<QString> AppleTranslationProvider::translate(const QString &text, const std::optional<Language> &source,
                                                   const Language &target)
{
    // The QPointer becomes null once the bridge is destroyed; the request then ends as a
    // cancellation.
    if (!m_bridge)
        return Async<QString>::rejected(CancellationError());
    return m_bridge->translate(text, source, target);
}
