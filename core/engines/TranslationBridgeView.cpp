/*
 * Turns each configuration change of the bridge into a queued call of runSession, which reads the
 * configuration again and hands the bridge a new session for it.
 */
#include "core/engines/TranslationBridgeView.h"

#include "core/engines/TranslationBridge.h"
#include "core/engines/TranslationSession.h"
#include "platform/apertium/ApertiumModeTable.h"
#include "platform/apertium/ApertiumTranslator.h"

TranslationBridgeView::TranslationBridgeView(TranslationBridge *bridge, QObject *parent)
    : QObject(parent), m_bridge(bridge), m_translator(new ApertiumTranslator(this))
{
    Q_ASSERT(bridge);
    connect(bridge, &TranslationBridge::configurationChanged, this, &TranslationBridgeView::scheduleSession);
    if (bridge->configuration())
        scheduleSession();
}

TranslationBridgeView::~TranslationBridgeView() = default;

void TranslationBridgeView::scheduleSession()
{
    // Queued, so a signal sent in the middle of the bridge's own code does not re-enter it with a
    // session.
    QMetaObject::invokeMethod(this, &TranslationBridgeView::runSession, Qt::QueuedConnection);
}

void TranslationBridgeView::runSession()
{
    // The bridge may have been destroyed while the call was queued; the QPointer is then null.
    if (!m_bridge || !m_bridge->configuration())
        return;
    const TranslationConfiguration configuration = *m_bridge->configuration();
    m_bridge->handleTranslationSession(std::make_shared<const TranslationSession>(
        configuration.source(), configuration.target(), m_translator, ApertiumModeTable::dataDirectory()));
}
