#pragma once

#include <QObject>
#include <QPointer>

class ApertiumTranslator;
class TranslationBridge;

// The host of the on-device translation bridge: while it lives, each time the bridge's configuration is set,
// changed or invalidated it calls handleTranslationSession on the next turn of the event loop with a session
// for the pair configured at that moment (so two requests in one turn are both answered with the second
// request's own pair), and once at creation when a configuration is already set. It holds the Apertium
// pipelines its sessions use. Nothing of it is visible; the shell creates one over TranslationBridge::shared()
// at launch and keeps it until the program ends.
class TranslationBridgeView : public QObject {
    Q_OBJECT
public:
    explicit TranslationBridgeView(TranslationBridge *bridge, QObject *parent = nullptr);
    ~TranslationBridgeView() override;

    TranslationBridge *bridge() const { return m_bridge; }
    ApertiumTranslator *translator() const { return m_translator; }

private:
    void scheduleSession();
    void runSession();

    QPointer<TranslationBridge> m_bridge;
    ApertiumTranslator *m_translator = nullptr; // child
};
