/*
 * Tests how TranslationBridge hands requests to its host, TranslationBridgeView, and how the
 * answers and failures come back. translate() stores the text and a continuation and sets the
 * configuration, or invalidates it if the pair is unchanged; the host reacts by running a session,
 * which takes the continuation and answers it through Apertium. Until it is taken, a newer request
 * cancels the older one; afterwards both finish. Without a host nothing answers, so most tests
 * create one right after the bridge and then run the event loop through awaitResult or waitFor.
 */
#include "ApertiumFixture.h"
#include "AwaitResult.h"
#include "TestSupport.h"
#include "core/engines/AppleTranslationProvider.h"
#include "core/engines/TranslationBridge.h"
#include "core/engines/TranslationBridgeView.h"
#include "core/engines/TranslationError.h"
#include "core/engines/TranslationSession.h"
#include "platform/apertium/ApertiumModeTable.h"
#include "platform/apertium/ApertiumTranslator.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using testsupport::awaitResult;
using testsupport::processEvents;

namespace {

const Language en = Language::fromIdentifier(QStringLiteral("en"));
const Language es = Language::fromIdentifier(QStringLiteral("es"));
const Language fr = Language::fromIdentifier(QStringLiteral("fr"));
const Language ko = Language::fromIdentifier(QStringLiteral("ko"));

// Turns all three states into text, so that a failed comparison prints whether the request was
// still waiting, failed or gave another translation.
QString valueOf(const std::optional<Result<QString>> &result)
{
    if (!result)
        return QStringLiteral("<still waiting>");
    if (!result->ok())
        return QStringLiteral("<error: %1>").arg(result->error().debugDescription());
    return result->value();
}

// A request with no answer yet counts as not cancelled, so a true result proves that the
// cancellation was delivered.
bool isCancelled(const std::optional<Result<QString>> &result)
{
    return result && !result->ok() && result->error().isCancellation();
}

} // namespace

TEST(TranslationBridge, SamePairTwiceIsTranslatedBothTimes)
{
    TranslationBridge bridge;
    // The host keeps a pointer to the bridge. Declared second, it is destroyed first and never
    // outlives what it points to.
    TranslationBridgeView host(&bridge);
    // The spy has to exist before the first request, because setting the first pair is one of the
    // two changes counted below.
    QSignalSpy configurationChanges(&bridge, &TranslationBridge::configurationChanged);
    EXPECT_EQ(valueOf(awaitResult(bridge.translate(QStringLiteral("Hello"), en, es))), QStringLiteral("Hola"));
    EXPECT_EQ(valueOf(awaitResult(bridge.translate(QStringLiteral("Hello"), en, es))), QStringLiteral("Hola"));
    EXPECT_EQ(configurationChanges.count(), 2) << "the unchanged pair is invalidated, so the host runs again";
    // Swapping the languages also checks that the session follows the new pair and does not keep
    // the old one.
    EXPECT_EQ(valueOf(awaitResult(bridge.translate(QStringLiteral("Hola"), es, en))), QStringLiteral("Hello"));
}

TEST(TranslationBridge, TwoRequestsInOneTurnServeTheSecondWithItsOwnPair)
{
    TranslationBridge bridge;
    TranslationBridgeView host(&bridge);
    // The event loop does not run between these two calls, so the host has no chance to take the
    // first continuation before the second request replaces it.
    const Async<QString> first = bridge.translate(QStringLiteral("Hello"), en, es);
    const Async<QString> second = bridge.translate(QStringLiteral("Hola"), es, en);
    EXPECT_TRUE(isCancelled(awaitResult(first)));
    // "Hola" becomes "Hello" only from Spanish to English, so this also shows that the second
    // request did not run with the pair of the first.
    EXPECT_EQ(valueOf(awaitResult(second)), QStringLiteral("Hello"));
}

TEST(TranslationBridge, RequestBeforeTheHostWaitsUntilTheNextCancelsIt)
{
    TranslationBridge bridge;
    QObject context;
    std::optional<Result<QString>> first, second;
    // Uses a callback instead of awaitResult, because the test has to go on while the request is
    // still open.
    bridge.translate(QStringLiteral("Hello"), en, es).then(&context, [&](Result<QString> r) { first.emplace(r); });
    processEvents();
    EXPECT_FALSE(testsupport::waitFor([&] { return first.has_value(); }, 300)) << "with no host, a request waits";
    // The flag means that a request is open, not that a session is working on it.
    EXPECT_TRUE(bridge.isTranslating());

    bridge.translate(QStringLiteral("Hola"), es, en).then(&context, [&](Result<QString> r) { second.emplace(r); });
    ASSERT_TRUE(testsupport::waitFor([&] { return first.has_value(); }));
    EXPECT_TRUE(isCancelled(first));
    // Cancelling the first request does not get the second one served: it waits for a host just as
    // the first did.
    EXPECT_FALSE(testsupport::waitFor([&] { return second.has_value(); }, 300));

    TranslationBridgeView host(&bridge); // a host that comes while a configuration is set runs at once
    ASSERT_TRUE(testsupport::waitFor([&] { return second.has_value(); }));
    EXPECT_EQ(valueOf(second), QStringLiteral("Hello"));
}

TEST(TranslationBridge, RequestHandedToASessionIsNotCancelledByANewerOne)
{
    TranslationBridge bridge;
    TranslationBridgeView host(&bridge);
    const Async<QString> first = bridge.translate(QStringLiteral("Hello"), en, es);
    // The continuation is gone once a session has taken it. Waiting for that moment is what sets
    // this test apart from the one with two requests in one turn, where the first is cancelled.
    ASSERT_TRUE(testsupport::waitFor([&] { return !bridge.hasContinuation(); }));
    const Async<QString> second = bridge.translate(QStringLiteral("Hola"), es, en);
    EXPECT_EQ(valueOf(awaitResult(first)), QStringLiteral("Hola"));
    EXPECT_EQ(valueOf(awaitResult(second)), QStringLiteral("Hello"));
}

TEST(TranslationBridge, SpaceAndEmptyTextAreTranslatedLikeAnyText)
{
    TranslationBridge bridge;
    TranslationBridgeView host(&bridge);
    EXPECT_EQ(valueOf(awaitResult(bridge.translate(QStringLiteral(" "), en, es))), QStringLiteral(" "));
    // QString() is null, while the literal in the next check is empty but not null. QString
    // compares the two as equal, so one expected value serves both.
    EXPECT_EQ(valueOf(awaitResult(bridge.translate(QString(), en, es))), QString());
    EXPECT_EQ(valueOf(awaitResult(bridge.translate(QStringLiteral(""), es, en))), QString());
}

TEST(TranslationBridge, PublishedStateAndItsNotifications)
{
    TranslationBridge bridge;
    TranslationBridgeView host(&bridge);
    QSignalSpy pending(&bridge, &TranslationBridge::pendingTextChanged);
    QSignalSpy continuation(&bridge, &TranslationBridge::continuationChanged);
    QSignalSpy translating(&bridge, &TranslationBridge::isTranslatingChanged);

    const Async<QString> request = bridge.translate(QStringLiteral("Hello"), en, es);
    // Read before the event loop runs, so translate() itself must set these values and not leave
    // them to the session.
    EXPECT_TRUE(bridge.isTranslating());
    EXPECT_EQ(bridge.pendingText(), QStringLiteral("Hello"));
    EXPECT_EQ(valueOf(awaitResult(request)), QStringLiteral("Hola"));
    EXPECT_EQ(bridge.translatedText(), QStringLiteral("Hola"));
    EXPECT_EQ(bridge.errorMessage(), std::nullopt);
    EXPECT_FALSE(bridge.isTranslating());

    EXPECT_EQ(valueOf(awaitResult(bridge.translate(QStringLiteral("Hello"), en, es))), QStringLiteral("Hola"));
    EXPECT_EQ(pending.count(), 1) << "the same text again notifies nobody";
    EXPECT_EQ(continuation.count(), 4) << "stored and taken, twice: every store notifies";
    // Each request turns the flag on and off once, which makes two changes per request and four in
    // all.
    EXPECT_EQ(translating.count(), 4);

    const auto failed = awaitResult(bridge.translate(QStringLiteral("Hello"), en, ko));
    ASSERT_TRUE(failed && !failed->ok());
    // A failure clears the earlier translation, so "Hola" from the last success does not stay
    // beside the new error. The pending text is kept.
    EXPECT_EQ(bridge.translatedText(), std::nullopt);
    EXPECT_TRUE(bridge.errorMessage().has_value());
    EXPECT_EQ(bridge.pendingText(), QStringLiteral("Hello"));
}

TEST(TranslationBridge, SessionWithNoPendingTextReportsNothingToTranslate)
{
    ApertiumTranslator translator;
    // The session holds a plain pointer to the translator, which is therefore declared first and
    // destroyed last.
    const auto session = std::make_shared<const TranslationSession>(en, es, &translator,
                                                                    ApertiumModeTable::defaultDataDirectory());
    for (const char *language : {"en", "ko"}) {
        testsupport::setAppLanguage(QLatin1String(language));
        TranslationBridge bridge;
        // Handing over a session without calling translate() first is how the bridge gets here
        // with no pending text. Each language gets a new bridge, so no message is carried over.
        bridge.handleTranslationSession(session);
        EXPECT_EQ(bridge.errorMessage(), QLatin1String(language) == QLatin1String("ko")
                                             ? QStringLiteral("번역할 텍스트가 없습니다.")
                                             : QStringLiteral("No text to translate."));
        EXPECT_FALSE(bridge.isTranslating());
    }
    // The app language is shared by the process, so it is reset for the tests that follow.
    testsupport::clearAppLanguage();
}

TEST(TranslationBridge, FailuresAreClassified)
{
    ApertiumFixture fixture({{QStringLiteral("eng-spa"), QStringLiteral("echo mode failed >&2; exit 3")},
                             {QStringLiteral("spa-eng"), QStringLiteral("echo mode failed >&2; exit 3")},
                             {QStringLiteral("fr-es"), QStringLiteral("tail -f /dev/null")}});
    fixture.makeCurrent();
    TranslationBridge bridge;
    TranslationBridgeView host(&bridge);

    const QString english = QStringLiteral("Good morning, my friend. How are you today?");
    const QString spanish = QStringLiteral("Buenos días, mi amigo. ¿Cómo estás hoy?");
    // The detail joins the exit status with what the mode wrote to stderr.
    const QString failedDetail = QStringLiteral("Apertium failed with exit status 3. mode failed");
    using Kind = TranslationError::Kind;
    // With no source, failures split by how far the work got: no usable detection gives
    // AutoDetectFailed, a detected language without a pair gives LanguageNotSupported, and a
    // pipeline that breaks gives TranslationFailed. The Czech text ends as AutoDetectFailed
    // because its language is outside the table.
    struct Case {
        const char *name;
        QString text;
        std::optional<Language> source;
        Language target;
        Kind kind;
        QString detail;                         // for translationFailed
        // Only the hanging row shortens this, so the test does not sit through 30 seconds. Its 300
        // ms appear in the message as 1 seconds, not 0.
        std::chrono::milliseconds timeout{30000}; // of the Apertium layer
    } cases[] = {
        {"source none, language not detectable", QStringLiteral("Hello"), std::nullopt, es, Kind::AutoDetectFailed, {}},
        // The language was detected: Apertium's failure must not read as a failed detection.
        {"source none, detected, the pipeline fails", spanish, std::nullopt, en, Kind::TranslationFailed, failedDetail},
        {"source given, the pipeline fails", english, en, es, Kind::TranslationFailed, failedDetail},
        {"source given, the session hangs", QStringLiteral("Bonjour"), fr, es, Kind::TranslationFailed,
         QStringLiteral("The on-device translation did not answer within 1 seconds."), std::chrono::milliseconds(300)},
        {"source given, no pair installed", english, en, ko, Kind::LanguageNotSupported, {}},
        {"source none, detected, no pair installed", english, std::nullopt, ko, Kind::LanguageNotSupported, {}},
        {"source none, detected language outside the table", QStringLiteral("Dobrý den, jak se dnes máte, příteli?"),
         std::nullopt, en, Kind::AutoDetectFailed, {}},
    };
    for (const Case &c : cases) {
        // Set for each row, because all rows share one host and the 300 ms of the hanging row
        // would otherwise apply to those after it.
        host.translator()->setTimeout(c.timeout);
        const auto result = awaitResult(bridge.translate(c.text, c.source, c.target));
        ASSERT_TRUE(result && !result->ok()) << c.name;
        // as() gives null for an error of another type, so the check below also proves that the
        // failure arrived as a TranslationError.
        const auto *error = result->error().as<TranslationError>();
        ASSERT_TRUE(error) << c.name << ": " << result->error().debugDescription().toStdString();
        EXPECT_EQ(error->kind(), c.kind) << c.name << ": " << error->debugDescription().toStdString();
        // The other kinds carry no detail in the table, so there is nothing to compare for them.
        if (c.kind == Kind::TranslationFailed) {
            EXPECT_EQ(error->detail(), c.detail) << c.name;
        }
        EXPECT_TRUE(bridge.errorMessage().has_value() && !bridge.errorMessage()->isEmpty()) << c.name;
        EXPECT_FALSE(bridge.isTranslating()) << c.name;
    }
}

TEST(AppleTranslationProvider, HandsRequestsToTheBridgeUnchanged)
{
    TranslationBridge bridge;
    TranslationBridgeView host(&bridge);
    // The provider works through the bridge it is given, so it needs the same host to get an
    // answer, and the bridge has to outlive it.
    AppleTranslationProvider provider(&bridge);
    EXPECT_EQ(provider.name(), QStringLiteral("Apple Translation"));
    EXPECT_FALSE(provider.requiresAPIKey());
    EXPECT_EQ(valueOf(awaitResult(provider.translate(QStringLiteral("Hello"), en, es))), QStringLiteral("Hola"));
    // The error kind set behind the bridge has to reach the caller as it is, without being wrapped
    // in another error.
    const auto failed = awaitResult(provider.translate(QStringLiteral("Hello"), en, ko));
    ASSERT_TRUE(failed && !failed->ok());
    ASSERT_TRUE(failed->error().is<TranslationError>());
    EXPECT_EQ(failed->error().as<TranslationError>()->kind(), TranslationError::Kind::LanguageNotSupported);
}
