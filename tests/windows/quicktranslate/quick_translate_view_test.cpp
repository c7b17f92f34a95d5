// The quick-translate view end to end with a real cloud engine against a local server and a real history file:
// what is sent, recorded, copied and signalled for a success and a failure.
#include "FakeOCRProvider.h"
#include "LocalHttpServer.h"
#include "TestSupport.h"
#include "core/engines/GoogleTranslationProvider.h"
#include "core/history/HistoryDatabase.h"
#include "core/history/TranslationHistoryManager.h"
#include "core/pipeline/TranslationCoordinator.h"
#include "core/settings/AppSettings.h"
#include "windows/quicktranslate/QuickTranslateView.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One call of the view's sendSignal service, kept with its parameters so that a test can compare
// both.
struct Sent {
    QString name;
    QMap<QString, QString> parameters;
};

// Builds the whole chain for each test: settings that point the engine at the local server, a
// history database in a temporary folder, a coordinator, and a view whose services write into this
// fixture. A test sets the server's answer, calls translate() and then compares the request, the
// history, the recorded signals and the copied texts with what the view shows.
class QuickViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The server's origin is stored as the engine's host below, so it has to be listening
        // first. A fatal failure here keeps the test body from running.
        ASSERT_TRUE(server.isListening());
        testsupport::clearAppLanguage();
        AppSettings &settings = AppSettings::shared();
        settings.setGoogleCloudHost(server.origin());
        settings.setSourceLanguageCode(QStringLiteral("auto"));
        settings.setTargetLanguageCode(QStringLiteral("de"));
        settings.setAutoCopyToClipboard(true);
        database = HistoryDatabase::open(dir.filePath(QStringLiteral("default.store")));
        history = std::make_unique<TranslationHistoryManager>(database->mainContext());
        // The coordinator gets the real cloud engine with a dummy key. Only the text recognizer is
        // a fake.
        coordinator = std::make_unique<TranslationCoordinator>(
            std::make_shared<FakeOCRProvider>(), std::make_shared<GoogleTranslationProvider>(QStringLiteral("g-key")),
            Language::fromIdentifier(QStringLiteral("ko")));
        QuickTranslateServices services;
        // The services refer to members of this fixture, so the view must not outlive them.
        services.historyManager = [this] { return history.get(); };
        services.sendSignal = [this](const QString &name, const QMap<QString, QString> &p) { sent.push_back({name, p}); };
        services.copyToClipboard = [this](const QString &text) { copied << text; };
        view = std::make_unique<QuickTranslateView>(coordinator.get(), services);
        view->resize(400, 320);
        view->show();
    }
    void TearDown() override
    {
        // The view goes first, while the coordinator and the history it works with still exist.
        view.reset();
        // The settings are shared by the whole process, and a test may have switched copying off.
        AppSettings::shared().setAutoCopyToClipboard(true);
        AppSettings::shared().setSourceLanguageCode(QStringLiteral("auto"));
    }

    // Submits a text and returns when the view has dealt with the outcome, whether success or
    // failure. An ASSERT that fails in here leaves only this helper, not the calling test.
    void translate(const QString &text)
    {
        view->editor()->setPlainText(text);
        view->quickTranslateSubmit();
        // Counts from the requests already received, so the helper also works for a second
        // translation in the same test.
        ASSERT_TRUE(server.waitForRequests(int(server.requests().size()) + 1));
        // The request's arrival is not enough: the answer still has to come back and be recorded,
        // copied and signalled before a test may check it.
        ASSERT_TRUE(testsupport::waitFor([&] { return !view->isWatching(); }));
    }

    // Members are destroyed in reverse order, so the folder is removed only after the history and
    // the database in it are gone.
    QTemporaryDir dir;
    LocalHttpServer server;
    std::unique_ptr<HistoryDatabase> database;
    std::unique_ptr<TranslationHistoryManager> history;
    std::unique_ptr<TranslationCoordinator> coordinator;
    std::vector<Sent> sent;
    QStringList copied;
    std::unique_ptr<QuickTranslateView> view;
};

} // namespace

TEST_F(QuickViewTest, ACompletedTranslationIsRecordedCopiedAndSignalled)
{
    server.respondWith(200, R"({"data":{"translations":[{"translatedText":"Guten Morgen","detectedSourceLanguage":"en"}]}})");
    translate(QStringLiteral("  Good morning\n"));

    const QJsonObject body = QJsonDocument::fromJson(server.requests().at(0).body).object();
    EXPECT_EQ(body.value("q").toString(), QStringLiteral("Good morning")) << "the trimmed text is sent";
    EXPECT_EQ(body.value("target").toString(), QStringLiteral("de"));
    EXPECT_FALSE(body.contains("source")) << "Auto Detect leaves the source to the engine";

    // Fatal, because the next line reads the first record.
    ASSERT_EQ(history->recentRecords().size(), 1);
    const TranslationRecord record = history->recentRecords().at(0);
    EXPECT_EQ(record.sourceText, QStringLiteral("Good morning"));
    EXPECT_EQ(record.translatedText.value_or(QString()), QStringLiteral("Guten Morgen"));
    EXPECT_EQ(record.targetLanguageCode, QStringLiteral("de"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].name, QStringLiteral("quickTranslateCompleted"));
    EXPECT_EQ(sent[0].parameters, (QMap<QString, QString>{{QStringLiteral("engine"), QStringLiteral("Google Cloud")}}));
    EXPECT_EQ(copied, QStringList{QStringLiteral("Guten Morgen")});
    // The mark is temporary, so it has to be read before the wait further down.
    EXPECT_TRUE(view->didCopyResult());
    // The result widget is found by its object name, which is therefore part of what this test
    // relies on.
    auto *shown = view->resultArea()->findChild<QPlainTextEdit *>(QStringLiteral("translatedText"));
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->toPlainText(), QStringLiteral("Guten Morgen"));
    EXPECT_TRUE(testsupport::waitFor([&] { return !view->didCopyResult(); }, 2000)) << "\"Copied\" ends by itself";

    // Blank input changes nothing: no request, the result stays.
    view->editor()->setPlainText(QStringLiteral(" \n\t "));
    view->quickTranslateSubmit();
    // Gives a request started by mistake the chance to go out before the requests are counted.
    testsupport::processEvents(6);
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(coordinator->state().isCompleted());

    // Without automatic copying a result is neither copied nor marked as copied.
    AppSettings::shared().setAutoCopyToClipboard(false);
    // This answer names no detected language, which must not keep it from completing.
    server.respondWith(200, R"({"data":{"translations":[{"translatedText":"Hallo"}]}})");
    translate(QStringLiteral("Hello"));
    // The list still holds the first translation's text, so one entry means that nothing was
    // added.
    EXPECT_EQ(copied.size(), 1);
    EXPECT_FALSE(view->didCopyResult());
    // Switching off copying does not switch off recording: both translations are in the history.
    EXPECT_EQ(history->recentRecords().size(), 2);
}

TEST_F(QuickViewTest, AFailureIsShownAndRecordedWithTheTrimmedText)
{
    // An error status with an empty body, so the failure message cannot come from the server's
    // answer.
    server.respondWith(403, "");
    translate(QStringLiteral("  word \n"));
    ASSERT_TRUE(coordinator->state().isFailed());
    ASSERT_EQ(history->recentRecords().size(), 1);
    const TranslationRecord record = history->recentRecords().at(0);
    EXPECT_EQ(record.sourceText, QStringLiteral("word"));
    // The optional stays empty for a failure. It does not hold an empty text.
    EXPECT_FALSE(record.translatedText);
    // The coordinator's message is the reference: the history record and the label below must both
    // carry the same text.
    EXPECT_EQ(record.errorMessage.value_or(QString()), coordinator->state().message());
    auto *message = view->resultArea()->findChild<QLabel *>(QStringLiteral("failureMessage"));
    ASSERT_TRUE(message);
    EXPECT_EQ(message->text(), coordinator->state().message());
    EXPECT_TRUE(sent.empty()) << "no signal for a failure";
    EXPECT_TRUE(copied.isEmpty());
    // Asking for a copy by hand must not reach the clipboard service either, not even with the
    // failure message.
    view->copyQuickTranslateResult();
    EXPECT_TRUE(copied.isEmpty()) << "nothing to copy without a result";
}
