#include "shell/AppDelegate.h"

#include "core/engines/TranslationBridge.h"
#include "core/engines/TranslationBridgeView.h"
#include "core/permissions/SystemPermissionChecker.h"
#include "platform/log/Log.h"
#include "platform/net/AnalyticsClient.h"
#include "screens/onboarding/OnboardingView.h"
#include "shell/AppOrchestrator.h"
#include "shell/OnboardingCheck.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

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

    const bool onboardingNeeded = OnboardingCheck::isNeeded();
    qCInfo(lcApp).noquote() << (onboardingNeeded ? "Launch finished; the first-run wizard is due."
                                                 : "Launch finished; onboarding was completed before.");
    if (onboardingNeeded)
        showOnboarding();
    Q_EMIT launchFinished(onboardingNeeded);
}

void AppDelegate::showOnboarding()
{
    m_onboardingWindow = new OnboardingView(std::make_unique<SystemPermissionChecker>(), [this] {
        if (m_onboardingWindow)
            m_onboardingWindow->close();
    });
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_onboardingWindow->move(screen->availableGeometry().center() - m_onboardingWindow->rect().center());
    m_onboardingWindow->show();
    m_onboardingWindow->raise();
    m_onboardingWindow->activateWindow();
}
