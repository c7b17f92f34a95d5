/*
 * Drives an AppOrchestrator through screen requests, follow-ups, click monitoring, capture
 * permission and quitting, with fakes in place of the screen, recognition, engine and popup. The
 * fixture hands these in as service callbacks and keeps what they receive, so a test can look at
 * it afterwards. Results arrive through promises that the test resolves or rejects by hand. Work
 * is queued on the event loop, so processEvents() has to run before a fake's recorded call can be
 * used and again before the outcome is checked. The history is a real SQLite file in a temporary
 * directory, while the settings are shared by the whole process and have to be put back.
 */
#include "FakeOCRProvider.h"
#include "FakeScreenGrabber.h"
#include "FakeTranslationProvider.h"
#include "RecordingPopup.h"
#include "TestSupport.h"
#include "core/capture/CaptureError.h"
#include "core/engines/TranslationError.h"
#include "core/history/HistoryContext.h"
#include "core/history/HistoryDatabase.h"
#include "core/history/TranslationHistoryManager.h"
#include "core/recognition/OCRError.h"
#include "core/settings/AppSettings.h"
#include "shell/AppOrchestrator.h"

#include <QTemporaryDir>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

using testsupport::processEvents;

namespace {

// One signal as the orchestrator passed it to sendSignal: its name and its parameters.
struct Sent {
    QString name;
    QMap<QString, QString> parameters;
};

// The entries in a history file, read on a connection of its own.
int storedRowCount(const QString &path)
{
    // Stays -1 when the file cannot be opened or the query fails, which keeps a failure apart from
    // an empty table with its count of 0.
    int count = -1;
    {
        // The inner block makes the query and the database handle go away before removeDatabase().
        // Qt warns about a connection that is still in use and leaves its queries unusable.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("reader"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(HistoryContext::tableName())) && query.next())
                count = query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("reader"));
    return count;
}

// Holds the fakes, everything the services recorded, and the orchestrator under test. The members
// are public because the case tables work on the fixture through lambdas that take it by
// reference.
class OrchestratorTest : public ::testing::Test {
public:
    void SetUp() override { reset(); }

    // A fresh orchestrator over fresh fakes and an empty history file.
    void reset()
    {
        // The old orchestrator goes first, while the fakes and records its callbacks refer to are
        // still those it worked with.
        orchestrator.reset();
        ocr = std::make_shared<FakeOCRProvider>();
        engine.reset();
        grabber = std::make_shared<FakeScreenGrabber>();
        popups.clear();
        copied.clear();
        sent.clear();
        permissionPanels = 0;
        click = nullptr;
        monitorToken.reset();
        overlayCompletion = nullptr;
        overlaysShown = 0;
        // The counter goes up before use, so the first file is history-1.store, and each reset
        // gets a file of its own. A test can rebuild the current path from the value of stores.
        const QString store = dir.filePath(QStringLiteral("history-%1.store").arg(++stores));
        testsupport::clearAppLanguage();
        AppSettings &settings = AppSettings::shared();
        settings.setSourceLanguageCode(QStringLiteral("en"));
        settings.setTargetLanguageCode(QStringLiteral("es"));
        // These settings outlive the orchestrator, so they are set again on each reset. A case
        // that wants auto-copy off has to change it after reset().
        settings.setAutoCopyToClipboard(true);

        OrchestratorServices s;
        // Keeps the engine made last. After a provider reload this member points to the new one,
        // and a test that still needs the old one must hold its own pointer.
        s.makeEngine = [this](const QString &name) {
            engine = std::make_shared<FakeTranslationProvider>(name);
            return engine;
        };
        s.makeRecognizer = [this] { return ocr; };
        s.screenGrabber = grabber;
        // The path is captured by value because the callback outlives this local variable.
        s.openHistory = [store] { return HistoryDatabase::open(store); };
        s.makePopup = [this] {
            popups.push_back(std::make_shared<RecordingPopup>());
            return popups.back();
        };
        s.copyToClipboard = [this](const QString &text) { copied << text; };
        s.sendSignal = [this](const QString &name, const QMap<QString, QString> &p) { sent.push_back({name, p}); };
        s.showScreenRecordingPermissionPanel = [this] { ++permissionPanels; };
        s.pointerPosition = [this] { return pointer; };
        // The returned token stands for the installed monitor. The fixture keeps only a weak
        // pointer to it, so the monitor counts as armed just as long as somebody else holds the
        // token.
        s.addLeftClickMonitor = [this](std::function<void()> onClick) {
            click = std::move(onClick);
            auto token = std::make_shared<int>(0);
            monitorToken = token;
            return std::shared_ptr<void>(token);
        };
        // Nothing is answered here: the completion is stored, and the overlay stays open until the
        // test calls it with a rectangle or with nullopt.
        s.showSelectionOverlay = [this](std::function<void(std::optional<QRectF>)> completion) {
            ++overlaysShown;
            overlayCompletion = std::move(completion);
        };
        orchestrator = std::make_unique<AppOrchestrator>(std::move(s));
    }

    // Some cases switch auto-copy off, and the setting is shared with whatever test runs next in
    // this process.
    void TearDown() override { AppSettings::shared().setAutoCopyToClipboard(true); }

    QList<TranslationRecord> history() { return orchestrator->historyManager()->recentRecords(); }
    bool monitorArmed() const { return !monitorToken.expired(); }

    // Runs a screen request up to the captured picture being in the coordinator's hands.
    void selectAndCapture(const QRectF &rect)
    {
        // The grab is asked for from the event loop, so events are processed once before grabs[0]
        // exists and once more to pass the picture on. A failed ASSERT in here leaves this helper,
        // not the test that called it.
        orchestrator->handleSelectionResult(rect);
        processEvents();
        ASSERT_EQ(grabber->grabs.size(), 1u);
        grabber->grabs[0].resolve(FakeScreenGrabber::picture());
        processEvents();
    }

    // Declared before the orchestrator and so destroyed after it: the history file is closed
    // before its directory is removed.
    QTemporaryDir dir;
    int stores = 0;
    std::shared_ptr<FakeOCRProvider> ocr = std::make_shared<FakeOCRProvider>();
    std::shared_ptr<FakeTranslationProvider> engine;
    std::shared_ptr<FakeScreenGrabber> grabber = std::make_shared<FakeScreenGrabber>();
    std::vector<std::shared_ptr<RecordingPopup>> popups;
    QStringList copied;
    std::vector<Sent> sent;
    int permissionPanels = 0;
    QPointF pointer{10, 10};
    std::function<void()> click;
    std::weak_ptr<int> monitorToken;
    std::function<void(std::optional<QRectF>)> overlayCompletion;
    int overlaysShown = 0;
    // Declared last so that it is destroyed first, while the members its callbacks use are still
    // alive.
    std::unique_ptr<AppOrchestrator> orchestrator;
};

} // namespace

// Follows one request through capture, recognition and translation. Each stage is resolved only
// after the events that start it have run, so the order of the popup's calls is fixed.
TEST_F(OrchestratorTest, ScreenRequestFromSelectionToRecordedResult)
{
    const QRectF rect(20, 30, 200, 50);
    selectAndCapture(rect);
    ASSERT_EQ(popups.size(), 1u);
    ASSERT_EQ(ocr->calls.size(), 1u);
    EXPECT_EQ(ocr->calls[0].image.size(), QSize(200, 50)) << "the rectangle is cropped from the screen";
    ocr->calls[0].promise.resolve({QStringLiteral("Hello"), std::nullopt, 0.9f});
    processEvents();
    ASSERT_EQ(engine->calls.size(), 1u);
    EXPECT_EQ(engine->calls[0].source, Language::fromIdentifier(QStringLiteral("en")));
    EXPECT_EQ(engine->calls[0].target.languageCode(), "es");
    engine->calls[0].promise.resolve(QStringLiteral("Hola"));
    processEvents();

    const RecordingPopup &popup = *popups[0];
    // The popup is already shown while the capture runs, and the first update comes once the
    // picture is there, which is why "recognizing" appears twice. The copied mark follows as an
    // update of its own after the completed state.
    EXPECT_EQ(popup.calls, (QStringList{"show:recognizing", "update:recognizing", "update:translating",
                                        "update:completed", "update:completed+copied"}));
    EXPECT_EQ(popup.lastSelection, rect);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, "translationCompleted");
    // With no parameters from a caller, the engine's name is the whole map.
    EXPECT_EQ(sent[0].parameters, (QMap<QString, QString>{{"engine", engine->name()}}));
    EXPECT_EQ(copied, QStringList{"Hola"});
    ASSERT_EQ(history().size(), 1);
    EXPECT_EQ(history()[0].sourceText, "Hello");
    EXPECT_EQ(history()[0].translatedText, "Hola");
    EXPECT_EQ(history()[0].sourceLanguageCode, "en");
    EXPECT_EQ(history()[0].targetLanguageCode, "es");
    EXPECT_TRUE(monitorArmed());
}

TEST_F(OrchestratorTest, ScreenFlowOutcomes)
{
    // Each case starts from a fresh fixture, runs its steps on it and lists what must be left: the
    // calls of the popup, the number of history entries and whether the click monitor is still
    // armed.
    struct Case {
        const char *name;
        std::function<void(OrchestratorTest &)> run;
        QStringList popupCalls; // of the request's popup; empty: no popup made
        int historyEntries;
        bool monitor;
    };
    const QRectF rect(0, 0, 100, 40);
    const Case cases[] = {
        {"Escape or a too small rectangle",
         [](OrchestratorTest &t) { t.orchestrator->handleSelectionResult(std::nullopt); },
         {}, 0, false},
        {"capture error",
         [rect](OrchestratorTest &t) {
             // Starts the request, then lets the event loop ask for the grab, without which there
             // would be no grabs[0] to reject.
             t.orchestrator->handleSelectionResult(rect);
             processEvents();
             t.grabber->grabs[0].reject(CaptureError::noDisplayFound());
         },
         {"show:recognizing", "update:failed"}, 0, true},
        {"cancelled while capturing",
         [rect](OrchestratorTest &t) {
             t.orchestrator->handleSelectionResult(rect);
             processEvents();
             // Cancelled before the picture arrives. The late picture must then change nothing:
             // the popup's last call is "close" and recognition is not asked.
             t.orchestrator->cancelCurrentTranslation();
             t.grabber->grabs[0].resolve(FakeScreenGrabber::picture());
         },
         {"show:recognizing", "close"}, 0, false},
        {"recognition fails",
         [rect](OrchestratorTest &t) {
             t.selectAndCapture(rect);
             // A failure after the capture leaves one history entry, unlike a capture error, which
             // leaves none. In both the popup stays up with the message, so the monitor stays
             // armed.
             t.ocr->calls[0].promise.reject(TranslationError::apiKeyMissing());
         },
         {"show:recognizing", "update:recognizing", "update:failed"}, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Case by case a new orchestrator and a new history file, so the counts below belong to
        // this case alone.
        reset();
        c.run(*this);
        processEvents();
        // The check on the number of popups comes before popups[0] is used, since a request that
        // ended early may have made none.
        if (c.popupCalls.isEmpty()) {
            EXPECT_TRUE(popups.empty());
        } else {
            ASSERT_EQ(popups.size(), 1u);
            EXPECT_EQ(popups[0]->calls, c.popupCalls);
        }
        EXPECT_TRUE(ocr->calls.size() <= 1u);
        // The names are plain character pointers, so one side is made a std::string to compare the
        // text instead of the addresses.
        if (std::string(c.name) == "cancelled while capturing") {
            EXPECT_TRUE(ocr->calls.empty()) << "a cancelled request never reaches the shared coordinator";
        }
        EXPECT_EQ(history().size(), c.historyEntries);
        EXPECT_EQ(monitorArmed(), c.monitor);
        // None of these requests reaches a finished translation, and so none may send a completion
        // signal.
        EXPECT_TRUE(sent.empty());
        EXPECT_FALSE(orchestrator->isOverlayOpen());
    }
    // One more capture failure, this time for the wording the user sees: the popup's state carries
    // the error's text behind "Capture error: ".
    reset();
    orchestrator->handleSelectionResult(rect);
    processEvents();
    grabber->grabs[0].reject(CaptureError::cropFailed());
    processEvents();
    EXPECT_EQ(popups[0]->lastState.message(), "Capture error: Image crop failed.");
}

TEST_F(OrchestratorTest, FollowUpOverStateSequences)
{
    // Calls followTranslationState() directly with a popup and a task of the test's own. Each case
    // ends the translation in a different way and lists what the follow-up may do: popup updates,
    // clipboard, signals, history entries and the monitor.
    struct Case {
        const char *name;
        bool autoCopy;
        std::function<void(OrchestratorTest &, const TaskHandle &)> finish;
        QStringList popupCalls;
        QStringList clipboard;
        int signals;
        int history;
        bool monitor;
    };
    const Case cases[] = {
        {"completed with auto-copy", true,
         [](OrchestratorTest &t, const TaskHandle &) { t.engine->calls[0].promise.resolve(QStringLiteral("hola")); },
         {"update:translating", "update:completed", "update:completed+copied"}, {"hola"}, 1, 1, true},
        {"completed without auto-copy", false,
         [](OrchestratorTest &t, const TaskHandle &) { t.engine->calls[0].promise.resolve(QStringLiteral("hola")); },
         {"update:translating", "update:completed"}, {}, 1, 1, true},
        {"failed", true,
         [](OrchestratorTest &t, const TaskHandle &) {
             // The detail given here comes back in the history entry as "Translation failed: DeepL
             // HTTP 500".
             t.engine->calls[0].promise.reject(TranslationError::translationFailed(QStringLiteral("DeepL HTTP 500")));
         },
         {"update:translating", "update:failed"}, {}, 0, 1, true},
        {"idle: the caller reset the coordinator", true,
         [](OrchestratorTest &t, const TaskHandle &) {
             // The running translation is cancelled before the state is set, and the engine's
             // promise is left open, so idle is the last state the popup hears of.
             t.orchestrator->coordinator()->currentTask().cancel();
             t.orchestrator->coordinator()->setState(TranslationState::idle());
         },
         {"update:translating", "update:idle"}, {}, 0, 0, false},
        {"cancelled task", true,
         [](OrchestratorTest &t, const TaskHandle &task) {
             // Cancels the follow-up, not the translation. The engine still delivers its result,
             // but the popup, clipboard, signals and history must not see it.
             task.cancel();
             t.engine->calls[0].promise.resolve(QStringLiteral("hola"));
         },
         {"update:translating"}, {}, 0, 0, false},
        {"replaced stream", true,
         [](OrchestratorTest &t, const TaskHandle &) {
             // Attaching another stream takes the coordinator's states away from the one being
             // followed. The follow-up then ends after "translating" without a result to record.
             t.orchestrator->coordinator()->attachStateContinuation(TranslationCoordinator::StateStream().continuation());
             t.engine->calls[0].promise.resolve(QStringLiteral("hola"));
         },
         {"update:translating"}, {}, 0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // Has to come after reset(), which switches auto-copy back on.
        AppSettings::shared().setAutoCopyToClipboard(c.autoCopy);
        auto popup = std::make_shared<RecordingPopup>();
        const TaskHandle task = TaskHandle::create();
        // The spaces around the text matter: a failed entry must keep the source as the caller
        // gave it, " hi ", not a trimmed form.
        orchestrator->coordinator()->translateText(QStringLiteral(" hi "));
        orchestrator->followTranslationState(task, popup, QStringLiteral("dragTranslationCompleted"),
                                             {{"trigger", "shortcut"}, {"engine", "caller's"}}, QStringLiteral(" hi "),
                                             QRectF(5, 5, 1, 1));
        // Lets the translation start, so that engine->calls[0] exists when the case's finish step
        // resolves or rejects it.
        processEvents();
        c.finish(*this, task);
        processEvents();
        EXPECT_EQ(popup->calls, c.popupCalls);
        EXPECT_EQ(copied, c.clipboard);
        EXPECT_EQ(int(sent.size()), c.signals);
        if (!sent.empty()) {
            EXPECT_EQ(sent[0].name, "dragTranslationCompleted");
            // The caller's "trigger" is passed on, but its "engine" value is replaced by the name
            // of the engine in use.
            EXPECT_EQ(sent[0].parameters,
                      (QMap<QString, QString>{{"trigger", "shortcut"}, {"engine", engine->name()}}));
        }
        // Stops the test on a wrong count, because the lines below index into the list.
        ASSERT_EQ(history().size(), c.history);
        if (c.history == 1 && history()[0].isFailure()) {
            EXPECT_EQ(history()[0].sourceText, " hi ");
            EXPECT_EQ(history()[0].errorMessage, "Translation failed: DeepL HTTP 500");
        }
        EXPECT_EQ(monitorArmed(), c.monitor);
    }
}

TEST_F(OrchestratorTest, TheEngineNamedIsTheOneHeldWhenTheResultArrives)
{
    orchestrator->coordinator()->translateText(QStringLiteral("x"));
    auto popup = std::make_shared<RecordingPopup>();
    orchestrator->followTranslationState(TaskHandle::create(), popup, QStringLiteral("translationCompleted"), {},
                                         std::nullopt, QRectF());
    processEvents();
    // The reload replaces the fixture's engine, so the one with the open request is held here to
    // be able to answer it.
    auto working = engine;
    AppSettings::shared().setTranslationProviderName(QStringLiteral("DeepL"));
    orchestrator->reloadTranslationProvider();
    EXPECT_NE(engine, working);
    working->calls[0].promise.resolve(QStringLiteral("y"));
    processEvents();
    ASSERT_EQ(sent.size(), 1u);
    // The text came from the earlier engine, yet the signal names the one configured when the
    // result arrived.
    EXPECT_EQ(sent[0].parameters.value("engine"), "DeepL");
    // The provider name is shared and reset() does not set it, so it is put back here for later
    // tests.
    AppSettings::shared().setTranslationProviderName(QStringLiteral("Apple Translation"));
}

TEST_F(OrchestratorTest, ClickOutsideClosesTheVisiblePopupOnly)
{
    auto popup = std::make_shared<RecordingPopup>();
    // The monitor acts on a visible popup only, so the fake is marked as shown without going
    // through a request.
    popup->visible = true;
    orchestrator->installClickOutsideMonitor(popup);
    ASSERT_TRUE(monitorArmed());

    // The frame includes its top and left edges and leaves out its right edge. A frame from x = 0
    // with width 100 would hold x = 0 but not x = 100.
    pointer = popup->frame.topLeft(); // the top-left edge is inside
    click();
    processEvents();
    EXPECT_TRUE(popup->visible);
    EXPECT_TRUE(monitorArmed());

    pointer = popup->frame.topLeft() + QPointF(popup->frame.width(), 0); // the right edge is outside
    click();
    processEvents();
    EXPECT_FALSE(popup->visible);
    // Closing the popup through an outside click also gives up the monitor.
    EXPECT_FALSE(monitorArmed());

    // A popup closed by its own controls leaves the monitor in place; clicks do nothing.
    orchestrator->installClickOutsideMonitor(popup);
    // The pointer is still outside the frame, but the popup is hidden by now, so the count of
    // "close" calls stays at 1.
    click();
    processEvents();
    EXPECT_TRUE(monitorArmed());
    EXPECT_EQ(popup->calls.count("close"), 1);
}

TEST_F(OrchestratorTest, CaptureNeedsThePermissionAndTheOverlayAnswers)
{
    // Without the permission the request ends at the panel: no overlay is asked for, and the
    // recognizer is not warmed up.
    grabber->permission = false;
    orchestrator->beginScreenCapture();
    processEvents();
    EXPECT_EQ(permissionPanels, 1);
    EXPECT_FALSE(orchestrator->isOverlayOpen());
    EXPECT_FALSE(bool(overlayCompletion));
    EXPECT_EQ(ocr->warmUps, 0) << "no capture, nothing to get ready";

    grabber->permission = true;
    orchestrator->beginScreenCapture();
    processEvents();
    ASSERT_TRUE(bool(overlayCompletion));
    EXPECT_TRUE(orchestrator->isOverlayOpen());
    EXPECT_EQ(ocr->warmUps, 1) << "recognition gets ready while the user drags";
    EXPECT_TRUE(orchestrator->currentScreen().has_value()) << "the screen under the pointer";
    // Answering with nullopt is what a cancelled selection does. The overlay closes, and neither a
    // task nor a popup is left behind.
    overlayCompletion(std::nullopt);
    EXPECT_FALSE(orchestrator->isOverlayOpen());
    EXPECT_TRUE(orchestrator->processingTask().isNull());
    EXPECT_TRUE(popups.empty());
}

TEST_F(OrchestratorTest, TwoCaptureTriggersInOneTurnOpenOneOverlay)
{
    // The overlay flag is set only once the permission answer came: a second trigger before that is the same
    // request, not a second overlay.
    orchestrator->startScreenTranslation();
    // No events run between the two calls, so the second one comes before the permission answer of
    // the first.
    orchestrator->startScreenTranslation();
    processEvents();
    EXPECT_EQ(overlaysShown, 1);
    orchestrator->startScreenTranslation();
    processEvents();
    EXPECT_EQ(overlaysShown, 1) << "an open overlay ignores the trigger";
    // The stored completion is the way to close the overlay here. Without this call the next
    // trigger would be ignored as well.
    overlayCompletion(std::nullopt);
    orchestrator->startScreenTranslation();
    processEvents();
    EXPECT_EQ(overlaysShown, 2) << "a closed overlay lets the next trigger through";
    overlayCompletion(std::nullopt);

    // Without the permission the trigger ends at the panel, and the next one asks again.
    grabber->permission = false;
    // Again two triggers in one turn share one permission request, so the panel is shown once. The
    // refusal must also end that request, or the later trigger could not ask again.
    orchestrator->startScreenTranslation();
    orchestrator->startScreenTranslation();
    processEvents();
    EXPECT_EQ(permissionPanels, 1);
    orchestrator->startScreenTranslation();
    processEvents();
    EXPECT_EQ(permissionPanels, 2);
}

TEST_F(OrchestratorTest, QuittingSavesWhatAFailedSaveLeftAndClosesTheStore)
{
    const QString store = dir.filePath(QStringLiteral("history-%1.store").arg(stores));
    // Reaches for the history before the lock is taken, so that opening the store does not run
    // into it.
    orchestrator->historyManager();
    // The store refuses writes for a while (another writer holds it): the entry waits in memory.
    QSqlDatabase blocker = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("blocker"));
    blocker.setDatabaseName(store);
    ASSERT_TRUE(blocker.open());
    QSqlQuery(blocker).exec(QStringLiteral("PRAGMA busy_timeout = 0"));
    // Holds the write lock from a second connection. The record call below can then keep its entry
    // in memory but not save it.
    ASSERT_TRUE(QSqlQuery(blocker).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    orchestrator->historyManager()->recordTranslationSuccess(QStringLiteral("Hello"), QStringLiteral("Hola"),
                                                             QStringLiteral("en"), QStringLiteral("es"));
    // Gives the lock back. Nothing was changed in this transaction, so the file still has 0 rows,
    // and a result of -1 would mean that it could not be read.
    ASSERT_TRUE(QSqlQuery(blocker).exec(QStringLiteral("COMMIT")));
    EXPECT_EQ(storedRowCount(store), 0) << "the save failed while the store was held";

    orchestrator->finishBeforeQuit();
    // SQLite removes the -wal file when the last connection closes, so this one has to be closed
    // before the check below. The handle is then emptied, because removeDatabase() expects no copy
    // of the connection to be in use.
    blocker.close();
    blocker = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("blocker"));
    EXPECT_EQ(storedRowCount(store), 1) << "quitting wrote the waiting entry";
    EXPECT_FALSE(QFile::exists(store + QStringLiteral("-wal"))) << "and closed the store";
}

TEST_F(OrchestratorTest, CancelAfterAFinishedRequestClosesItsPopup)
{
    // Cancelling must also work with no task and no popup.
    orchestrator->cancelCurrentTranslation(); // nothing ever started: only the state
    EXPECT_TRUE(orchestrator->coordinator()->state().isIdle());

    selectAndCapture(QRectF(0, 0, 50, 50));
    // A failed request is finished, but its popup stays up and the monitor stays armed. Cancelling
    // now has no work to stop, yet it must close the popup and clear the window, the monitor and
    // the task.
    ocr->calls[0].promise.reject(OCRError::noTextFound());
    processEvents();
    ASSERT_TRUE(monitorArmed());
    orchestrator->cancelCurrentTranslation();
    EXPECT_EQ(popups[0]->calls.last(), "close");
    EXPECT_EQ(orchestrator->popupWindow(), nullptr);
    EXPECT_FALSE(monitorArmed());
    EXPECT_TRUE(orchestrator->processingTask().isNull());
}
