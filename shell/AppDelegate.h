#pragma once

#include "core/engines/TranslationBridge.h"
#include "core/engines/TranslationBridgeView.h"

#include <QObject>
#include <QPointer>
#include <QString>

// Runs the launch sequence once the application is up: the usage-analytics client configured and "appLaunched"
// sent, then the orchestrator set up, then the host of the on-device translation bridge made, then the first-run
// wizard shown unless onboarding counts as done.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(QString analyticsAppID, QObject *parent = nullptr);

    // Called once, when the event loop runs.
    void finishLaunching();

    // The host of the on-device translation bridge, kept until the program ends; none before launch finished.
    TranslationBridgeView *bridgeWindow() const { return m_bridgeWindow; }

Q_SIGNALS:
    // The launch sequence ended; `onboardingNeeded` tells whether the first-run wizard is on screen.
    void launchFinished(bool onboardingNeeded);

private:
    QString m_analyticsAppID;
    QPointer<TranslationBridgeView> m_bridgeWindow;
    bool m_launched = false;
};
