#include "shell/OrchestratorServices.h"

#include "core/engines/TranslationProviderFactory.h"
#include "core/history/HistoryDatabase.h"
#include "core/recognition/VisionOCRProvider.h"
#include "core/selection/TextGrabber.h"
#include "core/settings/AppSettings.h"
#include "platform/monitors/GlobalClickMonitor.h"
#include "platform/monitors/GlobalKeyMonitor.h"
#include "platform/net/AnalyticsClient.h"
#include "platform/screens/ScreenGrabber.h"
#include "platform/screens/Screens.h"
#include "platform/selection/AccessibilityTrust.h"
#include "platform/selection/Clipboard.h"
#include "platform/shortcuts/GlobalShortcuts.h"
#include "shell/StatusItem.h"
#include "shell/TranslationPopupHandle.h"
#include "shell/permissions/PermissionPanels.h"

OrchestratorServices OrchestratorServices::system()
{
    OrchestratorServices services;
    services.makeEngine = [](const QString &engineName) { return makeTranslationProvider(engineName); };
    services.makeRecognizer = []() -> OCRProviderPtr { return std::make_shared<VisionOCRProvider>(); };
    services.screenGrabber = ScreenGrabber::system();
    services.openHistory = [] { return HistoryDatabase::open(); };
    services.makePopup = [] { return std::make_shared<TranslationPopupHandle>(); };
    services.copyToClipboard = [](const QString &text) { Clipboard::writePlainText(text); };
    services.sendSignal = [](const QString &name, const QMap<QString, QString> &parameters) {
        AnalyticsClient::send(name, parameters);
    };
    services.showScreenRecordingPermissionPanel = [] { PermissionPanels::showScreenRecordingPermissionPanel(); };
    services.pointerPosition = [] { return Screens::pointerPosition(); };
    services.addLeftClickMonitor = [](std::function<void()> onClick) -> std::shared_ptr<void> {
        auto *monitor = new GlobalClickMonitor();
        QObject::connect(monitor, &GlobalClickMonitor::pressedOutside, monitor,
                         [onClick = std::move(onClick)](Qt::MouseButton button) {
                             if (button == Qt::LeftButton)
                                 onClick();
                         });
        monitor->setActive(true);
        return std::shared_ptr<void>(monitor, [](void *p) { static_cast<GlobalClickMonitor *>(p)->deleteLater(); });
    };
    auto grabber = std::make_shared<TextGrabber>();
    services.grabSelectedText = [grabber](const TaskHandle &task) { return grabber->grabSelectedText(task); };
    services.markClipboard = [grabber](quint32 pressTime) { return grabber->markClipboard(pressTime); };
    services.copiedText = [grabber](const ClipboardMark &pressMark, const TaskHandle &task) {
        return grabber->copiedText(pressMark, task);
    };
    services.isAccessibilityTrusted = [] { return AccessibilityTrust::isProcessTrusted(); };
    services.showAccessibilityPermissionPanel = [] { PermissionPanels::showAccessibilityPermissionPanel(); };
    services.addKeyDownMonitor = [](std::function<void(const GlobalKeyEvent &)> onKeyDown) -> std::shared_ptr<void> {
        auto *monitor = new GlobalKeyMonitor();
        QObject::connect(monitor, &GlobalKeyMonitor::keyPressed, monitor, std::move(onKeyDown));
        // The desktop's key stream is listened to only while the double Ctrl+C trigger is the chosen one.
        auto followMode = [monitor] {
            monitor->setActive(AppSettings::shared().dragTranslateMode() == QLatin1String("doubleCopy"));
        };
        QObject::connect(&AppSettings::shared(), &AppSettings::dragTranslateModeChanged, monitor, followMode);
        followMode();
        return std::shared_ptr<void>(monitor, [](void *p) { static_cast<GlobalKeyMonitor *>(p)->deleteLater(); });
    };
    services.steadyClock = [] { return std::chrono::steady_clock::now(); };
    services.shortcuts = []() -> GlobalShortcuts & { return GlobalShortcuts::shared(); };
    services.trayIconFrame = []() -> std::optional<QRectF> {
        const StatusItem *item = StatusItem::instance();
        return item ? item->iconFrame() : std::nullopt;
    };
    return services;
}
