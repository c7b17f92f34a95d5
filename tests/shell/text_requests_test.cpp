// The drag and clipboard requests, the double Ctrl+C trigger and the launch registrations of the orchestrator,
// over fakes: a selection read completed by hand, a clipboard value, a hand-driven clock and shortcuts over a
// fake key grabber.
#include "FakeKeyGrabber.h"
#include "FakeOCRProvider.h"
#include "FakeScreenGrabber.h"
#include "FakeTranslationProvider.h"
#include "RecordingPopup.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "core/history/HistoryDatabase.h"
#include "core/history/TranslationHistoryManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/ShortcutNames.h"
#include "platform/shortcuts/GlobalShortcuts.h"
#include "shell/AppOrchestrator.h"
#include "shell/PointerAnchor.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::processEvents;

namespace {

// One selection read that the orchestrator has asked for: the task it runs under, and the promise
// that the test settles when it chooses. Until then the request hangs in the middle, where it can
// be inspected or cancelled.
struct Grab {
    TaskHandle task;
    Promise<std::optional<QString>> promise;
};

struct Sent {
    QString name;
    QMap<QString, QString> parameters;
};

// Must be the combination bound to the drag shortcut, as the fake grabber reports releases by
// combination.
const KeyCombination kCtrlAltZ(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);

class TextRequestsTest : public ::testing::Test {
public:
    void SetUp() override { reset(); }
    // The orchestrator goes first, while the fakes its services point to still exist. The mode and
    // language are process-wide and would otherwise leak into other tests.
    void TearDown() override
    {
        orchestrator.reset();
        AppSettings::shared().setDragTranslateMode(QStringLiteral("custom"));
        testsupport::clearAppLanguage();
    }

    void reset()
    {
        orchestrator.reset();
        shortcuts.reset();
        keyGrabber = new FakeKeyGrabber;
        shortcuts = std::make_unique<GlobalShortcuts>(keyGrabber);
        engine.reset();
        grabs.clear();
        popups.clear();
        copied.clear();
        sent.clear();
        clipboard.reset();
        marks = 0;
        awaitedMarks.clear();
        trusted = true;
        accessibilityPanels = 0;
        onKeyDown = nullptr;
        now = std::chrono::steady_clock::time_point{} + 10s;
        testsupport::clearAppLanguage();
        AppSettings &settings = AppSettings::shared();
        settings.setSourceLanguageCode(QStringLiteral("auto"));
        settings.setTargetLanguageCode(QStringLiteral("es"));
        settings.setAutoCopyToClipboard(true);
        settings.setDragTranslateMode(QStringLiteral("custom"));

        const QString store = dir.filePath(QStringLiteral("history-%1.store").arg(++stores));
        OrchestratorServices s;
        s.makeEngine = [this](const QString &name) {
            engine = std::make_shared<FakeTranslationProvider>(name);
            return engine;
        };
        s.makeRecognizer = [] { return std::make_shared<FakeOCRProvider>(); };
        s.screenGrabber = std::make_shared<FakeScreenGrabber>();
        s.openHistory = [store] { return HistoryDatabase::open(store); };
        s.makePopup = [this] {
            popups.push_back(std::make_shared<RecordingPopup>());
            return popups.back();
        };
        s.copyToClipboard = [this](const QString &text) { copied << text; };
        s.sendSignal = [this](const QString &name, const QMap<QString, QString> &p) { sent.push_back({name, p}); };
        s.pointerPosition = [this] { return pointer; };
        s.addLeftClickMonitor = [](std::function<void()>) { return std::make_shared<int>(0); };
        s.grabSelectedText = [this](const TaskHandle &task) {
            grabs.push_back({task, Promise<std::optional<QString>>()});
            return grabs.back().promise.future();
        };
        s.markClipboard = [this](quint32 pressTime) { return ClipboardMark{++marks, 0, pressTime}; };
        s.copiedText = [this](const ClipboardMark &mark, const TaskHandle &) {
            awaitedMarks.push_back({mark.notices, mark.pressTime});
            return Async<std::optional<QString>>::resolved(clipboard);
        };
        s.isAccessibilityTrusted = [this] { return trusted; };
        s.showAccessibilityPermissionPanel = [this] { ++accessibilityPanels; };
        s.addKeyDownMonitor = [this](std::function<void(const GlobalKeyEvent &)> handler) {
            onKeyDown = std::move(handler);
            return std::make_shared<int>(0);
        };
        s.steadyClock = [this] { return now; };
        s.shortcuts = [this]() -> GlobalShortcuts & { return *shortcuts; };
        orchestrator = std::make_unique<AppOrchestrator>(std::move(s));
    }

    QList<TranslationRecord> history() { return orchestrator->historyManager()->recentRecords(); }

    // Two lone Ctrl+C presses `gap` apart, as the key monitor reports them.
    void pressCtrlC(std::chrono::milliseconds gap = 0ms)
    {
        GlobalKeyEvent event;
        event.key = Qt::Key_C;
        event.modifiers = Qt::ControlModifier;
        now += gap;
        event.serverTime = quint32(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
        onKeyDown(event);
        processEvents();
    }

    QTemporaryDir dir;
    int stores = 0;
    FakeKeyGrabber *keyGrabber = nullptr;
    std::unique_ptr<GlobalShortcuts> shortcuts;
    std::shared_ptr<FakeTranslationProvider> engine;
    std::vector<Grab> grabs;
    std::vector<std::shared_ptr<RecordingPopup>> popups;
    QStringList copied;
    std::vector<Sent> sent;
    std::optional<QString> clipboard;
    quint64 marks = 0;                 // clipboard marks taken
    std::vector<std::pair<quint64, quint32>> awaitedMarks; // the marks the clipboard reads waited from
    bool trusted = true;
    int accessibilityPanels = 0;
    std::function<void(const GlobalKeyEvent &)> onKeyDown;
    std::chrono::steady_clock::time_point now;
    // With the screen's top left at 0,0 this gives the popup anchor 30,40 of size 1 by 1.
    QPointF pointer{30, 40};
    // Declared last, so it is destroyed first even if TearDown has not done so; its services refer
    // to the members above.
    std::unique_ptr<AppOrchestrator> orchestrator;
};

} // namespace

TEST_F(TextRequestsTest, DragAndClipboardFlows)
{
    enum class Flow { Drag, Clipboard };
    struct Case {
        const char *name;
        Flow flow;
        std::optional<QString> text;
        const char *language; // the interface language; nullptr: none stored
        QString failure;      // the failed popup's message; empty: the text is translated
        QString request = {}; // what the engine and the history get; empty: the text as it came
    };
    const QString noSelection = QStringLiteral("No text selected. Please select text first.");
    const QString noSelectionKo = QStringLiteral("선택된 텍스트가 없습니다. 먼저 텍스트를 선택해주세요.");
    const QString noClipboard = QStringLiteral("No text in clipboard. Please copy text first.");
    const QString noClipboardKo = QStringLiteral("클립보드에 텍스트가 없습니다. 먼저 텍스트를 복사해주세요.");
    const Case cases[] = {
        {"drag: selected text", Flow::Drag, QStringLiteral("Hello"), nullptr, {}},
        {"drag: the white space around the selection goes, inner line breaks stay", Flow::Drag,
         QStringLiteral("\n\n  Hello\n\nworld \n"), nullptr, {}, QStringLiteral("Hello\n\nworld")},
        {"drag: a selection's trailing line break", Flow::Drag, QStringLiteral("Hello\n"), nullptr, {},
         QStringLiteral("Hello")},
        {"drag: nothing selected", Flow::Drag, std::nullopt, nullptr, noSelection},
        {"drag: an empty selection", Flow::Drag, QString(), "en", noSelection},
        {"drag: spaces and line breaks only", Flow::Drag, QStringLiteral(" \n\t \n"), nullptr, noSelection},
        {"drag: Korean interface", Flow::Drag, std::nullopt, "ko", noSelectionKo},
        {"drag: another stored language reads as English", Flow::Drag, std::nullopt, "KO", noSelection},
        {"clipboard: plain text", Flow::Clipboard, QStringLiteral("Good morning"), nullptr, {}},
        {"clipboard: white space around it goes (CR LF, tab, no-break and ideographic spaces)", Flow::Clipboard,
         QStringLiteral("\t\u00a0Good\r\nmorning\u3000\r\n"), nullptr, {}, QStringLiteral("Good\r\nmorning")},
        {"clipboard: no text (an image, nothing)", Flow::Clipboard, std::nullopt, nullptr, noClipboard},
        {"clipboard: white space only, Korean interface", Flow::Clipboard, QStringLiteral("   "), "ko",
         noClipboardKo},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        if (c.language)
            testsupport::setAppLanguage(QString::fromLatin1(c.language));
        AppSettings::shared().setDragTranslateMode(
            c.flow == Flow::Drag ? QStringLiteral("custom") : QStringLiteral("doubleCopy"));
        if (c.flow == Flow::Drag) {
            orchestrator->startDragTranslation();
            processEvents();
            ASSERT_EQ(grabs.size(), 1u);
            EXPECT_TRUE(popups.empty()) << "nothing is shown while the selection is read";
            grabs[0].promise.resolve(c.text);
        } else {
            orchestrator->setupAtLaunch();
            clipboard = c.text;
            pressCtrlC();
            pressCtrlC(100ms);
            EXPECT_TRUE(grabs.empty());
            EXPECT_EQ(awaitedMarks, (std::vector<std::pair<quint64, quint32>>{{2, 10100}}))
                << "the copy awaited is that of the second press, taken as it was seen, with its server time";
        }
        processEvents();

        ASSERT_EQ(popups.size(), 1u);
        const RecordingPopup &popup = *popups[0];
        EXPECT_EQ(popup.lastSelection, QRectF(30, 40, 1, 1)) << "the anchor is the pointer on its screen";
        EXPECT_EQ(orchestrator->popupWindow(), popups[0]);
        if (!c.failure.isEmpty()) {
            EXPECT_EQ(popup.calls, QStringList{"show:failed"});
            EXPECT_EQ(popup.lastState.message(), c.failure);
            EXPECT_TRUE(engine->calls.empty()) << "the coordinator is not asked";
            EXPECT_TRUE(history().isEmpty());
            EXPECT_TRUE(sent.empty());
            EXPECT_TRUE(orchestrator->hasClickMonitor());
            continue;
        }
        ASSERT_EQ(engine->calls.size(), 1u);
        const QString request = c.request.isEmpty() ? *c.text : c.request;
        EXPECT_EQ(engine->calls[0].text, request);
        EXPECT_EQ(engine->calls[0].source, std::nullopt) << "\"auto\": the engine detects the language";
        EXPECT_EQ(engine->calls[0].target.languageCode(), "es");
        engine->calls[0].promise.resolve(QStringLiteral("Hola"));
        processEvents();
        EXPECT_EQ(popup.calls, (QStringList{"show:translating", "update:translating", "update:completed",
                                            "update:completed+copied"}));
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].name, "dragTranslationCompleted");
        const QString trigger = c.flow == Flow::Drag ? QStringLiteral("shortcut") : QStringLiteral("doubleCopy");
        EXPECT_EQ(sent[0].parameters, (QMap<QString, QString>{{"trigger", trigger}, {"engine", engine->name()}}));
        EXPECT_EQ(copied, QStringList{"Hola"});
        ASSERT_EQ(history().size(), 1);
        EXPECT_EQ(history()[0].sourceText, request);
    }
}

// Cancellation can come from the user or from the reader itself. Neither may show a popup, not
// even the "no text selected" failure.
TEST_F(TextRequestsTest, ADragRequestCancelledWhileTheSelectionIsReadStopsThere)
{
    orchestrator->startDragTranslation();
    processEvents();
    ASSERT_EQ(grabs.size(), 1u);
    EXPECT_EQ(orchestrator->processingTask(), grabs[0].task) << "the read belongs to the request's task";
    orchestrator->cancelCurrentTranslation();
    EXPECT_TRUE(grabs[0].task.isCancelled());
    // The read still finishes after the cancellation, with real text; the request has to notice
    // that its task is cancelled and drop the result.
    grabs[0].promise.resolve(QStringLiteral("Hello"));
    processEvents();
    EXPECT_TRUE(popups.empty()) << "no popup, and a newer request's popup is left alone";
    EXPECT_TRUE(engine->calls.empty()) << "the shared coordinator is never reached";
    EXPECT_TRUE(orchestrator->coordinator()->state().isIdle());

    // The grabber's own answer to a cancelled read ends the request the same way.
    orchestrator->startDragTranslation();
    processEvents();
    ASSERT_EQ(grabs.size(), 2u);
    // This request was not cancelled by the orchestrator. The rejection alone must end it
    // silently, unlike an empty result, which shows a failed popup.
    grabs[1].promise.reject(CancellationError());
    processEvents();
    EXPECT_TRUE(popups.empty());
    EXPECT_TRUE(engine->calls.empty());
}

TEST_F(TextRequestsTest, WithoutAccessibilityTheDragTriggerClosesThePopupAndShowsThePanel)
{
    // The first request is there to leave an open popup behind, so that the second one has
    // something to close.
    orchestrator->startDragTranslation();
    processEvents();
    grabs[0].promise.resolve(std::nullopt);
    processEvents();
    ASSERT_EQ(popups.size(), 1u);

    // Permission is read at each trigger, so taking it away between two requests is enough.
    trusted = false;
    orchestrator->startDragTranslation();
    processEvents();
    EXPECT_EQ(popups[0]->calls.last(), "close") << "the cancellation comes first";
    EXPECT_EQ(accessibilityPanels, 1);
    // The one read belongs to the first request; the second stopped at the permission check.
    EXPECT_EQ(grabs.size(), 1u) << "no request";
    EXPECT_TRUE(orchestrator->processingTask().isNull());
}

TEST_F(TextRequestsTest, DoubleCtrlCThroughTheMonitor)
{
    struct Case {
        const char *name;
        const char *mode;
        std::vector<std::chrono::milliseconds> gaps; // before each press
        int clipboardRequests;
        bool firstPressKept; // lastCmdCTime set afterwards
    };
    const Case cases[] = {
        {"mode custom: presses are ignored", "custom", {0ms, 100ms}, 0, false},
        {"0.39 s apart", "doubleCopy", {0ms, 390ms}, 1, false},
        {"exactly 0.4 s: the second becomes the first of a new pair", "doubleCopy", {0ms, 400ms}, 0, true},
        {"three quick presses: one request, the third waits for a partner", "doubleCopy", {0ms, 100ms, 100ms}, 1,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        AppSettings::shared().setDragTranslateMode(QString::fromLatin1(c.mode));
        orchestrator->setupAtLaunch();
        ASSERT_TRUE(orchestrator->hasDoubleCopyMonitor());
        clipboard = QStringLiteral("copied words");
        for (const auto gap : c.gaps)
            pressCtrlC(gap);
        processEvents(); // the clipboard's answer
        EXPECT_EQ(engine ? int(engine->calls.size()) : 0, c.clipboardRequests);
        EXPECT_EQ(orchestrator->lastCmdCTime().has_value(), c.firstPressKept);
    }

    // Presses the filter refuses count for nothing, and removing the monitor forgets a first press.
    reset();
    AppSettings::shared().setDragTranslateMode(QStringLiteral("doubleCopy"));
    orchestrator->installDoubleCopyMonitor();
    GlobalKeyEvent own;
    own.key = Qt::Key_C;
    own.modifiers = Qt::ControlModifier;
    own.ownWindowFocused = true;
    onKeyDown(own);
    processEvents();
    EXPECT_FALSE(orchestrator->lastCmdCTime().has_value()) << "Ctrl+C in our own window";
    pressCtrlC();
    EXPECT_TRUE(orchestrator->lastCmdCTime().has_value());
    orchestrator->removeDoubleCopyMonitor();
    EXPECT_FALSE(orchestrator->hasDoubleCopyMonitor());
    EXPECT_FALSE(orchestrator->lastCmdCTime().has_value());
}

TEST_F(TextRequestsTest, LaunchRegistrationsPerMode)
{
    struct Case {
        const char *mode;
        // Zero in "doubleCopy" alone. An unknown stored value keeps the shortcut, so a damaged
        // setting does not leave the drag request without its key.
        int dragActions;
    };
    const Case cases[] = {{"custom", 1}, {"doubleCopy", 0}, {"an unexpected value", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        reset();
        AppSettings::shared().setDragTranslateMode(QString::fromLatin1(c.mode));
        orchestrator->setupAtLaunch();
        EXPECT_EQ(shortcuts->keyUpActionCount(translateShortcutName().name()), 1);
        // Both the count and the active state are checked, since a shortcut can have an action
        // registered and still be switched off.
        EXPECT_EQ(shortcuts->keyUpActionCount(dragTranslateShortcutName().name()), c.dragActions);
        EXPECT_EQ(shortcuts->isActive(dragTranslateShortcutName().name()), c.dragActions == 1);
        EXPECT_EQ(shortcuts->keyUpActionCount(quickTranslateShortcutName().name()), 1);
        EXPECT_TRUE(orchestrator->hasDoubleCopyMonitor()) << "installed in every mode";
    }
}

TEST_F(TextRequestsTest, ModeSwitchesLeaveOneDragAction)
{
    AppSettings &settings = AppSettings::shared();
    // Starting here means launch registers no drag action, and the first switch to "custom" has to
    // add it.
    settings.setDragTranslateMode(QStringLiteral("doubleCopy"));
    orchestrator->setupAtLaunch();
    keyGrabber->release(kCtrlAltZ);
    processEvents();
    EXPECT_TRUE(grabs.empty()) << "the shortcut is off in doubleCopy";

    // Twenty switches in all. "custom" is applied twice in a row to show that repeating a mode
    // adds nothing, and every round ends in "custom", so the shortcut is on afterwards.
    for (int i = 0; i < 5; ++i) {
        for (const char *mode : {"custom", "custom", "doubleCopy", "custom"}) {
            settings.setDragTranslateMode(QString::fromLatin1(mode));
            orchestrator->applyDragTranslateMode();
        }
    }
    EXPECT_EQ(shortcuts->keyUpActionCount(dragTranslateShortcutName().name()), 1);
    // The action runs on release, and a duplicate registration would show as a second read.
    keyGrabber->release(kCtrlAltZ);
    processEvents();
    EXPECT_EQ(grabs.size(), 1u) << "one release, one drag request";

    // The menu's drag command works in the double Ctrl+C mode as well.
    settings.setDragTranslateMode(QStringLiteral("doubleCopy"));
    orchestrator->applyDragTranslateMode();
    // Called directly, past the shortcut that is now switched off, so the second read joins the
    // one from the key release above.
    orchestrator->startDragTranslation();
    processEvents();
    EXPECT_EQ(grabs.size(), 2u);
}

// The anchor is the pointer minus the top left corner of the chosen screen, as a 1 by 1 rectangle,
// and no value when there is no screen.
TEST(PointerAnchor, MeasuredFromTheTopLeftOfTheRequestScreen)
{
    ScreenRef left{QStringLiteral("L"), 1, QRectF(0, 0, 1920, 1080), QRectF(0, 0, 1920, 1040)};
    // Starts 200 above the left screen's top edge, so its corner is 1920,-200. A sign mistake in y
    // would show: the pointer 2000,-150 must give 80,50, and 2000,10 must give 80,210.
    ScreenRef right{QStringLiteral("R"), 2, QRectF(1920, -200, 1280, 800), QRectF(1920, -200, 1280, 800)};
    struct Case {
        const char *name;
        QPointF pointer;
        std::optional<ScreenRef> current;
        std::optional<ScreenRef> primary;
        QList<ScreenRef> screens;
        std::optional<QRectF> anchor;
    };
    // The screen is the current one, else the primary, else the first in the list. The pointer has
    // no say in it: at 2000,10 with the left screen current, the result stays 2000,10 although
    // that lies outside the screen.
    const Case cases[] = {
        {"on the current screen", {100, 50}, left, left, {left, right}, QRectF(100, 50, 1, 1)},
        {"a screen above the primary's top edge", {2000, -150}, right, left, {left, right}, QRectF(80, 50, 1, 1)},
        {"the pointer moved to another screen meanwhile", {2000, 10}, left, left, {left, right},
         QRectF(2000, 10, 1, 1)},
        {"no current screen: the primary", {2000, 10}, std::nullopt, right, {left, right}, QRectF(80, 210, 1, 1)},
        {"no primary: the first screen", {5, 6}, std::nullopt, std::nullopt, {left, right}, QRectF(5, 6, 1, 1)},
        {"no screen at all", {5, 6}, std::nullopt, std::nullopt, {}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pointerAnchor(c.pointer, c.current, c.primary, c.screens), c.anchor) << c.name;
}
