#include "shell/AppDelegate.h"

#include "core/engines/TranslationBridge.h"
#include "core/engines/TranslationBridgeView.h"
#include "platform/log/Log.h"
#include "platform/net/AnalyticsClient.h"
#include "shell/AppOrchestrator.h"

#include <QCoreApplication>

AppDelegate::AppDelegate(QString analyticsAppID, QObject *parent)
    : QObject(parent), m_analyticsAppID(std::move(analyticsAppID))
{
}

void AppDelegate::finishLaunching()
{
    if (m_launched)
        return;
    m_launched = true;

    AnalyticsClient::initialize(m_analyticsAppID);
    AnalyticsClient::send(QStringLiteral("appLaunched"));

    AppOrchestrator::shared().setupAtLaunch();
    // "Quit", SIGTERM and SIGINT all end the event loop; the orchestrator closes the history and the shortcuts.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [] { AppOrchestrator::shared().finishBeforeQuit(); });

    // The on-device engine works only while this host lives: it is kept until the program ends.
    m_bridgeWindow = new TranslationBridgeView(&TranslationBridge::shared(), this);

    // The first-run wizard, unless onboarding counts as done.
    const bool onboardingNeeded = AppOrchestrator::shared().showOnboardingIfNeeded();
    qCInfo(lcApp).noquote() << (onboardingNeeded ? "Launch finished; the first-run wizard is due."
                                                 : "Launch finished; onboarding was completed before.");
    Q_EMIT launchFinished(onboardingNeeded);
}
