// The quick-translate panel with a hand-completed engine and a real history file: its keys, its dismissal
// (the toggle, Escape) that drops the content, the window manager's close that keeps it, and its engine refresh.
#include "FakeOCRProvider.h"
#include "FakeTranslationProvider.h"
#include "TestSupport.h"
#include "core/history/HistoryDatabase.h"
#include "core/history/TranslationHistoryManager.h"
#include "core/pipeline/TranslationCoordinator.h"
#include "core/settings/AppSettings.h"
#include "windows/card/CardShadow.h"
#include "windows/card/PopupCard.h"
#include "windows/quicktranslate/QuickTranslateView.h"
#include "windows/quicktranslate/QuickTranslateWindow.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using testsupport::processEvents;

namespace {

// Drives a complete panel through key presses sent to its editor. The services hand it fake
// engines that only note each call with a promise, so a test decides when a translation finishes
// and can look at the state before, or close the panel in between. Engine names, signals and
// copied texts are collected here. Settings and the panel are set up afresh for each test.
class QuickPanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::clearAppLanguage();
        AppSettings &settings = AppSettings::shared();
        settings.setSourceLanguageCode(QStringLiteral("en"));
        settings.setTargetLanguageCode(QStringLiteral("es"));
        settings.setTranslationProviderName(QStringLiteral("Apple Translation"));
        settings.setAutoCopyToClipboard(true);
        database = HistoryDatabase::open(dir.filePath(QStringLiteral("default.store")));
        history = std::make_unique<TranslationHistoryManager>(database->mainContext());

        QuickTranslateServices services;
        services.makeEngine = [this](const QString &name) {
            // Noted so that a test can tell which stored engine name the panel asked for, whatever
            // engine it was given.
            engineNames << name;
            // The size is read before the new engine is added, so the first is called "Fake 0" and
            // the second "Fake 1". This name comes back in the signals.
            engines.push_back(std::make_shared<FakeTranslationProvider>(QStringLiteral("Fake %1").arg(engines.size())));
            // The fixture keeps a share of the engine, so its calls can still be inspected after
            // the panel has replaced it.
            return engines.back();
        };
        services.makeRecognizer = [] { return std::make_shared<FakeOCRProvider>(); };
        services.historyManager = [this] { return history.get(); };
        services.sendSignal = [this](const QString &name, const QMap<QString, QString> &p) {
            // A signal is flattened to its name, a space and its engine, which lets a test compare
            // it as one string.
            signals << name + QLatin1Char(' ') + p.value(QStringLiteral("engine"));
        };
        services.copyToClipboard = [this](const QString &text) { copied << text; };
        // An icon close to the left edge: centring on 22 would put the card at -178, so the clamp
        // decides its place.
        services.trayIconFrame = [] { return std::optional<QRectF>(QRectF(10, 0, 24, 24)); };
        panel = std::make_unique<QuickTranslateWindow>(services);
    }
    // The panel's services write into this fixture, so it is destroyed before the other members.
    void TearDown() override { panel.reset(); }

    // Asked for anew each time, because a dismissal drops the view and the next opening makes
    // another. It is null in between, so editor() and press() need an opened panel.
    QuickTranslateView *view() const { return panel->hostingView(); }
    QPlainTextEdit *editor() const { return view()->editor(); }
    // Sends the press to the editor, where the panel's key monitor gets to see it first, and then
    // runs the events it caused.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(editor(), key, modifiers);
        processEvents();
    }

    QTemporaryDir dir;
    std::unique_ptr<HistoryDatabase> database;
    std::unique_ptr<TranslationHistoryManager> history;
    std::vector<std::shared_ptr<FakeTranslationProvider>> engines;
    QStringList engineNames;
    QStringList signals;
    QStringList copied;
    std::unique_ptr<QuickTranslateWindow> panel;
};

} // namespace

// One full use of the panel: opening, typing, translating, copying again, dismissing and opening
// once more. It separates what a dismissal throws away, the view and its text, from what it keeps,
// the coordinator and its engine.
TEST_F(QuickPanelTest, OpenTypeReturnEscapeAndOpenAgain)
{
    panel->openQuickTranslate();
    ASSERT_TRUE(panel->isShowing());
    ASSERT_TRUE(view());
    EXPECT_TRUE(panel->hasKeyMonitor());
    // Near the screen's left edge the card, not its larger window, is kept 8 inside; the shadow's room is
    // around it (here a compositor is taken for granted).
    const QRectF visible = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(panel->cardFrame(), QRectF(visible.left() + 8, visible.top() + 8, 400, 320));
    // The card starts 8 inside the left edge and the shadow needs 12 there, so the window itself
    // begins 4 outside the visible frame.
    EXPECT_EQ(panel->geometry(), panel->cardFrame().toRect().marginsAdded(CardShadow::margins()));
    EXPECT_EQ(view()->card()->size(), QSize(400, 320));

    QTest::keyClicks(editor(), QStringLiteral("  good"));
    press(Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor(), QStringLiteral("night "));
    EXPECT_EQ(view()->inputText(), QStringLiteral("  good\nnight ")) << "Shift+Return reached the editor";
    press(Qt::Key_Return);
    // The text is trimmed only for the request. The editor keeps its leading and trailing spaces.
    EXPECT_EQ(view()->inputText(), QStringLiteral("  good\nnight ")) << "Return never reaches the editor";

    ASSERT_EQ(engines.size(), 1u);
    ASSERT_EQ(engines[0]->calls.size(), 1u);
    EXPECT_EQ(engines[0]->calls[0].text, QStringLiteral("good\nnight")) << "trimmed at both ends only";
    EXPECT_EQ(engines[0]->calls[0].source->minimalIdentifier(), QStringLiteral("en"));
    EXPECT_EQ(engines[0]->calls[0].target.minimalIdentifier(), QStringLiteral("es"));
    // Until now the request was pending. Resolving the promise lets the view record, copy and
    // signal the result.
    engines[0]->calls[0].promise.resolve(QStringLiteral("buenas noches"));
    ASSERT_TRUE(testsupport::waitFor([&] { return !view()->isWatching(); }));
    EXPECT_EQ(signals, QStringList{QStringLiteral("quickTranslateCompleted Fake 0")});
    EXPECT_EQ(copied, QStringList{QStringLiteral("buenas noches")});
    ASSERT_EQ(history->recentRecords().size(), 1);
    EXPECT_EQ(history->recentRecords()[0].translatedText.value_or(QString()), QStringLiteral("buenas noches"));

    // Ctrl+Shift+C copies the result again; the editor never sees it.
    press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // One copy was made automatically when the result came, the other by the keys.
    EXPECT_EQ(copied.size(), 2);
    EXPECT_EQ(view()->inputText(), QStringLiteral("  good\nnight "));

    press(Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(view()) << "a dismissal drops the content";
    EXPECT_FALSE(panel->hasKeyMonitor());
    EXPECT_FALSE(panel->hasActions());
    EXPECT_TRUE(panel->coordinator()->state().isIdle());

    // Changed while no view exists, so only a newly made view that reads the settings can show it.
    AppSettings::shared().setTargetLanguageCode(QStringLiteral("fr"));
    panel->openQuickTranslate();
    ASSERT_TRUE(view());
    EXPECT_EQ(view()->inputText(), QString()) << "a new view starts empty";
    EXPECT_EQ(view()->targetLanguageCode(), QStringLiteral("fr")) << "with the stored languages";
    EXPECT_EQ(engines.size(), 1u) << "the coordinator and its engine survive a dismissal";
}

TEST_F(QuickPanelTest, TheWindowManagersCloseKeepsTheContentAndEndsTheRequest)
{
    panel->openQuickTranslate();
    // A guarded pointer turns null if the view is destroyed, so the later comparison cannot be
    // fooled by a new view at the same address.
    QPointer<QuickTranslateView> first = view();
    view()->targetPicker()->setCurrentIndex(view()->targetPicker()->findData(QStringLiteral("ja")));
    // Changing the index from code does not emit activated, which Qt sends only for a user's
    // choice, so the test emits it.
    Q_EMIT view()->targetPicker()->activated(view()->targetPicker()->currentIndex());
    QTest::keyClicks(editor(), QStringLiteral("hello"));
    press(Qt::Key_Return);
    ASSERT_EQ(engines[0]->calls.size(), 1u);
    // The promise is left unresolved, so the panel is closed in the middle of a request.
    EXPECT_FALSE(panel->coordinator()->state().isIdle());

    panel->close();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(panel->coordinator()->state().isIdle()) << "the request ended";
    EXPECT_FALSE(panel->hasKeyMonitor());
    // The answer arrives after the close. It must change neither the state nor the history, and
    // send no signal.
    engines[0]->calls[0].promise.resolve(QStringLiteral("late"));
    processEvents(6);
    EXPECT_TRUE(panel->coordinator()->state().isIdle()) << "a cancelled request publishes nothing";
    EXPECT_TRUE(history->recentRecords().isEmpty()) << "an ended request leaves no record";
    EXPECT_TRUE(signals.isEmpty());

    panel->openQuickTranslate();
    EXPECT_EQ(view(), first.data()) << "the same content comes back";
    EXPECT_EQ(view()->inputText(), QStringLiteral("hello"));
    // The stored target is still "es", so "ja" can only come from the view that was kept.
    EXPECT_EQ(view()->targetLanguageCode(), QStringLiteral("ja"));
    EXPECT_TRUE(panel->hasKeyMonitor());
}

// The panel watches keys while it is open, and this checks that it acts only on those meant for
// its own window. The other window is a plain line edit that reports each Return it gets.
TEST_F(QuickPanelTest, KeysOfTheProgramsOtherWindowsAreLeftAlone)
{
    QLineEdit other;
    other.show();
    QSignalSpy returns(&other, &QLineEdit::returnPressed);
    panel->openQuickTranslate();
    QTest::keyClicks(editor(), QStringLiteral("hello"));

    QTest::keyClick(&other, Qt::Key_Return);
    QTest::keyClick(&other, Qt::Key_Slash, Qt::ControlModifier);
    processEvents();
    EXPECT_EQ(returns.count(), 1) << "Return typed into another window stays there";
    // Neither press on the other window may start a translation of the text waiting in the panel.
    EXPECT_TRUE(engines[0]->calls.empty());

    // While the source is detected, Ctrl+/ is taken but swaps nothing.
    view()->sourcePicker()->setCurrentIndex(0);
    // The first entry is Auto Detect, as the source code "auto" below confirms. The signal is
    // emitted by hand, as for a user's choice.
    Q_EMIT view()->sourcePicker()->activated(0);
    EXPECT_FALSE(view()->swapButton()->isEnabled());
    press(Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_EQ(view()->sourceLanguageCode(), QStringLiteral("auto"));
    EXPECT_EQ(view()->inputText(), QStringLiteral("hello")) << "no slash typed";

    panel->dismissQuickTranslate();
    // With the panel gone the same key still arrives, which raises the count from 1 to 2.
    QTest::keyClick(&other, Qt::Key_Return);
    EXPECT_EQ(returns.count(), 2);
}

TEST_F(QuickPanelTest, SwapAfterAResultAndAnEngineRefresh)
{
    panel->openQuickTranslate();
    QTest::keyClicks(editor(), QStringLiteral("hello"));
    press(Qt::Key_Return);
    engines[0]->calls[0].promise.resolve(QStringLiteral("hola"));
    ASSERT_TRUE(testsupport::waitFor([&] { return panel->coordinator()->state().isCompleted(); }));

    // Before the swap the panel holds en to es with "hello" and the result "hola". Afterwards it
    // holds es to en with "hola" as input and no result.
    press(Qt::Key_Slash, Qt::ControlModifier);
    EXPECT_EQ(view()->sourceLanguageCode(), QStringLiteral("es"));
    EXPECT_EQ(view()->targetLanguageCode(), QStringLiteral("en"));
    EXPECT_EQ(view()->inputText(), QStringLiteral("hola")) << "the translation moves into the editor";
    EXPECT_TRUE(panel->coordinator()->state().isIdle());
    EXPECT_EQ(engines[0]->calls.size(), 1u) << "a swap starts no request";

    AppSettings::shared().setTranslationProviderName(QStringLiteral("DeepL"));
    panel->refreshTranslationProvider();
    // The engine is made by the refresh itself, not by the next request.
    EXPECT_EQ(engineNames.last(), QStringLiteral("DeepL"));
    press(Qt::Key_Return);
    ASSERT_EQ(engines.size(), 2u);
    ASSERT_EQ(engines[1]->calls.size(), 1u) << "the next request uses the new engine";
    // The stored target is "es". The "en" comes from the swap, so refreshing the engine does not
    // reload the languages.
    EXPECT_EQ(engines[1]->calls[0].target.minimalIdentifier(), QStringLiteral("en"))
        << "the view's own choice stays";
    // The settings object outlives this test, so the engine name is put back.
    AppSettings::shared().setTranslationProviderName(QStringLiteral("Apple Translation"));
}

// "Copied" belongs to the panel's time on screen: a panel shown again (closed by the window manager, its content
// kept) starts with the key hint, and each copy shows "Copied" for its full 0.4 s again.
TEST_F(QuickPanelTest, CopiedEndsWithTheShowingAndEachCopyRestartsIt)
{
    panel->openQuickTranslate();
    ASSERT_TRUE(view());
    QTest::keyClicks(editor(), QStringLiteral("good night"));
    press(Qt::Key_Return);
    ASSERT_EQ(engines.size(), 1u);
    ASSERT_EQ(engines[0]->calls.size(), 1u);
    engines[0]->calls[0].promise.resolve(QStringLiteral("buenas noches"));
    ASSERT_TRUE(testsupport::waitFor([&] { return !view()->isWatching(); }));
    ASSERT_TRUE(view()->didCopyResult()) << "the automatic copy";
    EXPECT_TRUE(view()->footer()->findChild<QWidget *>(QStringLiteral("copiedFeedback")));

    // A copy while "Copied" shows starts its time again: from 0.4 s, not from what was left.
    ASSERT_TRUE(testsupport::waitFor(
        [&] { return view()->copyFeedbackRemainingMs() >= 0 && view()->copyFeedbackRemainingMs() < 250; }, 2000));
    const int left = view()->copyFeedbackRemainingMs();
    ASSERT_TRUE(view()->didCopyResult());
    press(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(copied.size(), 2);
    EXPECT_TRUE(view()->didCopyResult());
    EXPECT_GT(view()->copyFeedbackRemainingMs(), std::max(left, 300)) << "the second copy kept the first one's end";
    // A coarse timer may end up to 5% late.
    EXPECT_LE(view()->copyFeedbackRemainingMs(), QuickTranslateView::kCopyFeedbackMs * 21 / 20 + 1);

    // Closed by the window manager while "Copied" shows, then opened again: the same content, the hint.
    QWidget *const shownView = view();
    panel->close();
    processEvents();
    EXPECT_FALSE(view()->didCopyResult());
    EXPECT_EQ(view()->copyFeedbackRemainingMs(), -1) << "the feedback's timer outlived the showing";
    panel->openQuickTranslate();
    processEvents();
    ASSERT_EQ(view(), shownView) << "the content was kept";
    EXPECT_TRUE(panel->coordinator()->state().isIdle() || panel->coordinator()->state().isCompleted());
    EXPECT_FALSE(view()->didCopyResult());
    EXPECT_FALSE(view()->footer()->findChild<QWidget *>(QStringLiteral("copiedFeedback")))
        << "the panel opened again shows \"Copied\"";
    EXPECT_TRUE(view()->footer()->findChild<QWidget *>(QStringLiteral("hint")));

    // And a copy in the new showing shows it again, for its own time.
    engines[0]->calls.clear();
    press(Qt::Key_Return);
    ASSERT_EQ(engines[0]->calls.size(), 1u);
    engines[0]->calls[0].promise.resolve(QStringLiteral("buenas noches"));
    ASSERT_TRUE(testsupport::waitFor([&] { return !view()->isWatching(); }));
    EXPECT_TRUE(view()->didCopyResult());
    EXPECT_TRUE(testsupport::waitFor([&] { return !view()->didCopyResult(); }, 2000)) << "\"Copied\" ends by itself";
    EXPECT_TRUE(view()->footer()->findChild<QWidget *>(QStringLiteral("hint")));
}
