#pragma once

#include "core/engines/TranslationBridge.h"
#include "core/engines/TranslationBridgeView.h"

#include <QObject>
#include <QPointer>
#include <QString>

class OnboardingView;

// Runs the launch sequence once the application is up: the usage-analytics client configured and "appLaunched"
// sent, then the host of the on-device translation bridge made, then the first-run check.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    explicit AppDelegate(QString analyticsAppID, QObject *parent = nullptr);

    // Called once, when the event loop runs.
    void finishLaunching();

    // The host of the on-device translation bridge, kept until the program ends; none before launch finished.
    TranslationBridgeView *bridgeWindow() const { return m_bridgeWindow; }

Q_SIGNALS:
    // The launch sequence ended; `onboardingNeeded` tells whether the first-run wizard is due.
    void launchFinished(bool onboardingNeeded);

private:
    // The first-run wizard in a window of its own; finishing it closes the window.
    void showOnboarding();

    QString m_analyticsAppID;
    QPointer<TranslationBridgeView> m_bridgeWindow;
    QPointer<OnboardingView> m_onboardingWindow;
    bool m_launched = false;
};
