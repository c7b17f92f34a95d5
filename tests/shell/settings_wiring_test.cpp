// The settings window over a real orchestrator (its desktop parts faked): a change of the drag trigger reaches the
// "dragTranslate" shortcut and the double Ctrl+C monitor at once, and engine changes rebuild the engine.
#include "shell/SettingsWiring.h"

#include "FakeKeyGrabber.h"
#include "FakeOCRProvider.h"
#include "FakeScreenGrabber.h"
#include "FakeTranslationProvider.h"
#include "RecordingPopup.h"
#include "TestSupport.h"
#include "core/history/HistoryDatabase.h"
#include "core/settings/AppSettings.h"
#include "core/settings/ShortcutNames.h"
#include "platform/shortcuts/GlobalShortcuts.h"
#include "screens/settings/DragTriggerRow.h"
#include "screens/settings/GeneralTab.h"
#include "screens/settings/SettingsView.h"
#include "shell/AppOrchestrator.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(SettingsWiring, DragTriggerAndEngineReachTheOrchestratorAtOnce)
{
    QTemporaryDir dir;
    AppSettings &settings = AppSettings::shared();
    settings.setDragTranslateMode(QStringLiteral("custom"));
    settings.setTranslationProviderName(QStringLiteral("Apple Translation"));
    GlobalShortcuts shortcuts(new FakeKeyGrabber);
    QStringList engines;
    std::function<void(const GlobalKeyEvent &)> onKeyDown;
    auto now = std::chrono::steady_clock::time_point{} + 10s;

    OrchestratorServices s;
    s.makeEngine = [&](const QString &name) {
        engines << name;
        return std::make_shared<FakeTranslationProvider>(name);
    };
    s.makeRecognizer = [] { return std::make_shared<FakeOCRProvider>(); };
    s.screenGrabber = std::make_shared<FakeScreenGrabber>();
    s.openHistory = [&] { return HistoryDatabase::open(dir.filePath(QStringLiteral("h.store"))); };
    s.makePopup = [] { return std::make_shared<RecordingPopup>(); };
    s.copyToClipboard = [](const QString &) {};
    s.sendSignal = [](const QString &, const QMap<QString, QString> &) {};
    s.pointerPosition = [] { return QPointF(10, 10); };
    s.addLeftClickMonitor = [](std::function<void()>) { return std::make_shared<int>(0); };
    s.grabSelectedText = [](const TaskHandle &) { return Async<std::optional<QString>>::resolved(std::nullopt); };
    s.copiedText = [](const ClipboardMark &, const TaskHandle &) {
        return Async<std::optional<QString>>::resolved(std::nullopt);
    };
    s.isAccessibilityTrusted = [] { return true; };
    s.showAccessibilityPermissionPanel = [] {};
    s.addKeyDownMonitor = [&](std::function<void(const GlobalKeyEvent &)> handler) {
        onKeyDown = std::move(handler);
        return std::make_shared<int>(0);
    };
    s.steadyClock = [&] { return now; };
    s.shortcuts = [&]() -> GlobalShortcuts & { return shortcuts; };
    AppOrchestrator orchestrator(std::move(s));
    orchestrator.setupAtLaunch();
    ASSERT_TRUE(onKeyDown);
    const QString drag = dragTranslateShortcutName().name();
    ASSERT_TRUE(shortcuts.isEnabled(drag));

    SettingsServices services = settingsServices(orchestrator);
    services.shortcuts = &shortcuts;
    SettingsView view(services);
    DragTriggerRow *row = view.generalTab()->dragRow();
    GlobalKeyEvent ctrlC;
    ctrlC.key = Qt::Key_C;
    ctrlC.modifiers = Qt::ControlModifier;

    row->chip()->click();
    EXPECT_EQ(settings.dragTranslateMode(), QStringLiteral("doubleCopy"));
    EXPECT_FALSE(shortcuts.isEnabled(drag)) << "the drag shortcut is off at once";
    onKeyDown(ctrlC);
    testsupport::processEvents();
    EXPECT_TRUE(orchestrator.lastCmdCTime().has_value()) << "and a lone Ctrl+C counts at once";

    view.show();
    QTest::mouseClick(row->cover(), Qt::LeftButton);
    EXPECT_EQ(settings.dragTranslateMode(), QStringLiteral("custom"));
    EXPECT_TRUE(shortcuts.isEnabled(drag));
    EXPECT_EQ(shortcuts.keyUpActionCount(drag), 1);

    engines.clear();
    services.reloadTranslationProvider();
    EXPECT_EQ(engines, QStringList{QStringLiteral("Apple Translation")});
    EXPECT_EQ(services.canCheckForUpdates(), orchestrator.canCheckForUpdates());
    settings.setDragTranslateMode(QStringLiteral("custom"));
}
