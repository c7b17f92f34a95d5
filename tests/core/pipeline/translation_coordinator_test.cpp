/*
 * Drives TranslationCoordinator through image and text requests, with fake recognition and
 * translation engines whose answers the test gives by hand. A request changes the state at once,
 * but its task starts on the next turn of the event loop and then waits on a promise kept in a
 * fake's list of calls. The tests therefore alternate processEvents() with resolving or rejecting
 * a promise, and change languages, cancel or start a newer request between those steps. An image
 * request passes through recognition, normalisation and translation, while a text request goes
 * straight to the engine. Outcomes are read from the current state, from a listener on the state
 * stream and from captured log lines.
 */
#include "FakeOCRProvider.h"
#include "FakeTranslationProvider.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "core/engines/TranslationError.h"
#include "core/pipeline/TranslationCoordinator.h"
#include "core/recognition/OCRError.h"

#include <QLoggingCategory>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using State = TranslationState;
using testsupport::processEvents;

namespace {

// gtest builds a new fixture for each test, so the call lists start empty and the indexes used in
// the tests count from that test's first request.
class CoordinatorTest : public ::testing::Test {
protected:
    // The expected messages are in English unless a test sets another language, so a language left
    // over from an earlier test must not leak in.
    void SetUp() override { testsupport::clearAppLanguage(); }

    // Shared with the coordinator, so the test can look at the calls received and answer them.
    // Both fakes must be declared before the coordinator, because members are initialised in order
    // of declaration and its constructor takes them.
    std::shared_ptr<FakeOCRProvider> ocr = std::make_shared<FakeOCRProvider>();
    std::shared_ptr<FakeTranslationProvider> engine = std::make_shared<FakeTranslationProvider>();
    TranslationCoordinator coordinator{ocr, engine, Language::fromIdentifier(QStringLiteral("es"))};

    // Follows the coordinator the way the windows do, recording every state received.
    struct Listener {
        // The stream must outlive its use by the coordinator's continuation, so a test keeps the
        // Listener for as long as it expects states.
        TranslationCoordinator::StateStream stream;
        QStringList seen;
        // Set when the stream is ended from the other side, for example because a second listener
        // was attached.
        bool finished = false;
    };
    // With stopAtEnd the listener leaves once its request is over. Tests that push several final
    // states in a row pass false, or they would miss those after the first.
    std::unique_ptr<Listener> listen(bool stopAtEnd = true)
    {
        // Allocated on the heap because the callbacks below capture its raw address, which must
        // stay the same when the unique_ptr is handed to the caller.
        auto listener = std::make_unique<Listener>();
        Listener *l = listener.get();
        // Attaching sends the current state straight away. It waits in the stream's buffer until
        // listening starts, so nothing is lost between the two calls.
        coordinator.attachStateContinuation(l->stream.continuation());
        l->stream.listen(
            &coordinator,
            [l, stopAtEnd](const State &s) {
                l->seen << s.debugName();
                // Returning false stops listening. The first state is the one replayed on
                // attaching and may be the end of an earlier request, so it does not count: at
                // least two states must have been seen.
                return !(stopAtEnd && s.endsRequest() && l->seen.size() > 1);
            },
            [l] { l->finished = true; });
        return listener;
    }

    // The content does not matter, since the fake recogniser answers with whatever the test
    // resolves.
    QImage image() const
    {
        QImage img(20, 20, QImage::Format_RGB32);
        img.fill(Qt::white);
        return img;
    }
};

} // namespace

TEST_F(CoordinatorTest, ImageRequestRecognisesNormalisesAndTranslates)
{
    coordinator.setSourceLanguage(Language::fromIdentifier(QStringLiteral("en")));
    coordinator.translateImage(image(), true);
    // Checked before any events are processed: the state is set inside the call, so a window can
    // show progress before the task has started.
    EXPECT_EQ(coordinator.state().debugName(), "recognizing");
    auto listener = listen();
    processEvents();
    // An ASSERT, since the next line would index an empty list if recognition had not been asked
    // for.
    ASSERT_EQ(ocr->calls.size(), 1u);
    ocr->calls[0].promise.resolve({QStringLiteral("inter-\nnational"), std::nullopt, 0.9f});
    // Resolving the promise is not enough; the waiting task resumes when events are processed, and
    // only then does the state move on to translating.
    processEvents();
    EXPECT_EQ(coordinator.state().debugName(), "translating");
    ASSERT_EQ(engine->calls.size(), 1u);
    EXPECT_EQ(engine->calls[0].text, "international") << "only the engine receives the normalised text";
    EXPECT_EQ(engine->calls[0].source, Language::fromIdentifier(QStringLiteral("en")));
    EXPECT_EQ(engine->calls[0].target.languageCode(), "es");
    engine->calls[0].promise.resolve(QStringLiteral("internacional"));
    processEvents();

    ASSERT_TRUE(coordinator.state().isCompleted());
    const TranslationResult &r = coordinator.state().result();
    EXPECT_EQ(r.sourceText, "inter-\nnational") << "the recognised text, not the normalised one";
    EXPECT_EQ(r.translatedText, "internacional");
    EXPECT_FALSE(r.lowConfidence);
    EXPECT_EQ(r.sourceLanguage, Language::fromIdentifier(QStringLiteral("en")));
    EXPECT_EQ(listener->seen, (QStringList{"recognizing", "translating", "completed"}));
}

TEST_F(CoordinatorTest, TextRequestSendsTheUntrimmedTextAndReadsLanguagesWhenTheTaskStarts)
{
    coordinator.translateText(QStringLiteral(" hola \n"));
    // A text request has no recognition phase, so its first state is already translating.
    EXPECT_EQ(coordinator.state().debugName(), "translating");
    // Written after the call but in the same turn: the task reads them when it starts.
    coordinator.setSourceLanguage(Language::fromIdentifier(QStringLiteral("es")));
    coordinator.setTargetLanguage(Language::fromIdentifier(QStringLiteral("en")));
    EXPECT_TRUE(engine->calls.empty()) << "the task starts on the next turn";
    processEvents();
    ASSERT_EQ(engine->calls.size(), 1u);
    // Blank input is judged by its content, but text that passes is forwarded with its surrounding
    // spaces and line feed. The result below carries the same untrimmed text.
    EXPECT_EQ(engine->calls[0].text, " hola \n");
    EXPECT_EQ(engine->calls[0].source, Language::fromIdentifier(QStringLiteral("es")));
    EXPECT_EQ(engine->calls[0].target.languageCode(), "en");
    engine->calls[0].promise.resolve(QStringLiteral("hello"));
    processEvents();
    ASSERT_TRUE(coordinator.state().isCompleted());
    EXPECT_EQ(coordinator.state().result().sourceText, " hola \n");
    EXPECT_FALSE(coordinator.state().result().lowConfidence);
}

TEST_F(CoordinatorTest, ImageRequestReadsTheSourceLanguageAfterRecognition)
{
    coordinator.translateImage(image(), false);
    processEvents();
    // Changed while recognition is still waiting. The request picks the source up afterwards, so
    // "fr" reaches the engine although it was not set when the request began.
    coordinator.setSourceLanguage(Language::fromIdentifier(QStringLiteral("fr")));
    ocr->calls[0].promise.resolve({QStringLiteral("bonjour"), std::nullopt, 1.0f});
    processEvents();
    ASSERT_EQ(engine->calls.size(), 1u);
    EXPECT_EQ(engine->calls[0].source, Language::fromIdentifier(QStringLiteral("fr")));

    // A detected language wins over the configured one.
    coordinator.translateImage(image(), false);
    processEvents();
    // "fr" is still configured here; the "de" reported with the recognised text replaces it for
    // this request. Calls are appended, so index 1 belongs to the second image.
    ocr->calls[1].promise.resolve({QStringLiteral("hallo"), Language::fromIdentifier(QStringLiteral("de")), 1.0f});
    processEvents();
    ASSERT_EQ(engine->calls.size(), 2u);
    EXPECT_EQ(engine->calls[1].source, Language::fromIdentifier(QStringLiteral("de")));
}

TEST_F(CoordinatorTest, BlankTextFailsAtOnceWithoutATask)
{
    coordinator.translateText(QStringLiteral("a"));
    // The handle of a task that has been created but has not run yet, as no events have been
    // processed. The blank requests below cancel it and start no task of their own.
    const TaskHandle pending = coordinator.currentTask();
    // Three kinds of blank: nothing at all, ASCII white space, and the ideographic space, which a
    // check limited to ASCII would let through.
    for (const char *blank : {"", " \n\t\r\n", "\u3000"}) {
        coordinator.translateText(QString::fromUtf8(blank));
        EXPECT_TRUE(coordinator.state().isFailed()) << blank;
        EXPECT_EQ(coordinator.state().message(), "No text selected. Please select text first.");
        EXPECT_TRUE(coordinator.currentTask() == pending) << "the cancelled task's handle stays";
        EXPECT_TRUE(pending.isCancelled());
    }
    // Gives the cancelled task its turn. It must end without publishing idle, or the failure
    // message would disappear from the screen just after being shown.
    processEvents();
    EXPECT_TRUE(engine->calls.empty()) << "the cancelled request never reached the engine";
    EXPECT_EQ(coordinator.state().message(), "No text selected. Please select text first.");

    testsupport::setAppLanguage(QStringLiteral("ko"));
    coordinator.translateText(QStringLiteral("  "));
    EXPECT_EQ(coordinator.state().message(), "선택된 텍스트가 없습니다. 먼저 텍스트를 선택해주세요.");
    testsupport::clearAppLanguage();
}

TEST_F(CoordinatorTest, FailureMapping)
{
    struct Case {
        bool image;
        // Read only for image requests: it chooses which of the two promises is rejected. A text
        // request has just the engine's.
        bool duringRecognition;
        Error error;
        QString message;
        QString log; // empty: no error line
    };
    // Image and text requests give the same advice here; they differ in the prefix of the log
    // line.
    const QString autoDetect = QStringLiteral(
        "Could not detect the source language.\nFor short text, try setting the source language in Settings.");
    const Case cases[] = {
        {true, true, OCRError::noTextFound(), QStringLiteral("No text found in the selected area."), {}},
        {true, true, OCRError::recognitionFailed(QStringLiteral("engine")), QStringLiteral("Text recognition failed: engine"),
         QStringLiteral("번역 파이프라인 에러: ")},
        {true, false, TranslationError::autoDetectFailed(QStringLiteral("d")), autoDetect, QStringLiteral("자동 감지 번역 실패: ")},
        {false, false, TranslationError::autoDetectFailed(QStringLiteral("d")), autoDetect,
         QStringLiteral("자동 감지 드래그 번역 실패: ")},
        {true, false, TranslationError::languageNotSupported(), QStringLiteral("This language pair is not supported."), {}},
        {false, false, TranslationError::languageNotSupported(), QStringLiteral("This language pair is not supported."), {}},
        {true, false, TranslationError::apiKeyMissing(), QStringLiteral("API key is invalid. Please check your key."),
         QStringLiteral("번역 파이프라인 에러: ")},
        {false, false, TranslationError::translationFailed(QStringLiteral("Invalid response format")),
         QStringLiteral("Translation failed: Invalid response format"), QStringLiteral("드래그 번역 에러: ")},
        // The network layer's own "cancelled" is a failure, not the task's cancellation.
        {false, false, PlatformError(QStringLiteral("network"), QStringLiteral("Operation canceled")),
         QStringLiteral("Operation canceled"), QStringLiteral("드래그 번역 에러: ")},
        // A text request does not treat noTextFound specially: it falls to the last row.
        {false, false, OCRError::noTextFound(), QStringLiteral("No text found in the selected area."),
         QStringLiteral("드래그 번역 에러: ")},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(index++);
        // Made anew for each row, so the count of error lines below covers this row alone.
        LogCapture log;
        if (c.image) {
            coordinator.translateImage(image(), false);
            processEvents();
            if (c.duringRecognition) {
                // The rows share one fixture and its call lists keep growing, so back() is the
                // call of the current row. Events have to be processed first, because the call is
                // made when the task runs.
                ocr->calls.back().promise.reject(c.error);
            } else {
                ocr->calls.back().promise.resolve({QStringLiteral("text"), std::nullopt, 1.0f});
                processEvents();
                engine->calls.back().promise.reject(c.error);
            }
        } else {
            coordinator.translateText(QStringLiteral("text"));
            processEvents();
            engine->calls.back().promise.reject(c.error);
        }
        processEvents();
        ASSERT_TRUE(coordinator.state().isFailed());
        EXPECT_EQ(coordinator.state().message(), c.message);
        // Keeps error lines of the translation category and drops those of other levels or
        // categories, which would upset the exact count.
        const QStringList errors = log.lines().filter(QStringLiteral("com.app.quillora.translation|error|"));
        if (c.log.isEmpty()) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        } else {
            // Exactly one line: a failure must not be logged again by an outer layer. It also
            // guards the access to errors[0].
            ASSERT_EQ(errors.size(), 1) << errors.join('\n').toStdString();
            EXPECT_TRUE(errors[0].contains(c.log)) << errors[0].toStdString();
            EXPECT_TRUE(errors[0].contains(QStringLiteral("<private>"))) << "outside text is redacted by default";
        }
    }
}

TEST_F(CoordinatorTest, TheOcrDebugLineKeepsPercentSignsOfTheScreenText)
{
    // Debug output has to be switched on for this category, or the line under test may not be
    // produced.
    QLoggingCategory::setFilterRules(QStringLiteral("com.app.quillora.translation.debug=true"));
    LogCapture log;
    coordinator.translateImage(image(), false);
    processEvents();
    // The screen text holds things that look like placeholders. If it were put in by one arg()
    // call and the confidence by a later one, the "%2" from the screen would be replaced too.
    ocr->calls.back().promise.resolve({QStringLiteral("50%2 off, %3 left, 100%"), std::nullopt, 0.5f});
    processEvents();
    // Reset before the assertions, since a failing ASSERT leaves the function and would keep debug
    // output on for later tests.
    QLoggingCategory::setFilterRules(QString());
    const QStringList lines = log.lines().filter(QStringLiteral("OCR 결과"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("OCR 결과: \"50%2 off, %3 left, 100%\" (신뢰도: 0.500000, 언어: nil)")))
        << lines[0].toStdString();
}

TEST_F(CoordinatorTest, MessagesFollowTheLanguageWhenPublished)
{
    coordinator.translateText(QStringLiteral("x"));
    processEvents();
    // Switched after the request began but before it fails. The Korean text below shows that the
    // message is composed when the failure is published, not when the request starts.
    testsupport::setAppLanguage(QStringLiteral("ko"));
    engine->calls[0].promise.reject(TranslationError::autoDetectFailed(QStringLiteral("d")));
    processEvents();
    EXPECT_EQ(coordinator.state().message(),
              QStringLiteral("원문 언어를 감지하지 못했습니다.\n짧은 텍스트의 경우, 설정에서 원문 언어를 지정해 보세요."));
    testsupport::clearAppLanguage();
}

TEST_F(CoordinatorTest, EqualStatesAreSilentButReachTheListener)
{
    coordinator.setState(State::completed({QStringLiteral("a"), QStringLiteral("same"), false, std::nullopt}));
    auto listener = listen(false);
    processEvents();
    // Created after the first completed state, which is therefore not counted.
    QSignalSpy changed(&coordinator, &TranslationCoordinator::stateChanged);
    // Source text and confidence flag differ but the translation is the same, and that counts as
    // equal for the signal. Of the seven assignments, three change something: to failed, to idle
    // and to translating. The listener sees eight states, the replayed one and these seven.
    coordinator.setState(State::completed({QStringLiteral("other source"), QStringLiteral("same"), true, std::nullopt}));
    coordinator.setState(State::failed(QStringLiteral("m")));
    coordinator.setState(State::failed(QStringLiteral("m")));
    coordinator.setState(State::idle());
    coordinator.setState(State::idle());
    coordinator.setState(State::translating());
    coordinator.setState(State::translating());
    processEvents();
    EXPECT_EQ(changed.count(), 3);
    // The listener gets every assignment, an unchanged one too.
    EXPECT_EQ(listener->seen, (QStringList{"completed", "completed", "failed", "failed", "idle", "idle", "translating",
                                           "translating"}));
    EXPECT_EQ(coordinator.state().debugName(), "translating");
}

TEST_F(CoordinatorTest, AttachSendsTheCurrentStateFirstAndEndsThePreviousListener)
{
    coordinator.translateText(QStringLiteral("x"));
    // Created before both listeners, so each of the two attachments is counted.
    QSignalSpy attached(&coordinator, &TranslationCoordinator::stateContinuationChanged);
    auto first = listen();
    processEvents();
    EXPECT_EQ(first->seen, QStringList{"translating"});
    auto second = listen();
    processEvents();
    EXPECT_TRUE(first->finished);
    EXPECT_EQ(second->seen, QStringList{"translating"});
    EXPECT_EQ(attached.count(), 2);
    // The one request now has a single listener. The first must not see the completion, and the
    // second sees it after its replayed state.
    engine->calls[0].promise.resolve(QStringLiteral("y"));
    processEvents();
    EXPECT_EQ(first->seen, QStringList{"translating"});
    EXPECT_EQ(second->seen, (QStringList{"translating", "completed"}));
}

TEST_F(CoordinatorTest, StatesAfterTheListenerStoppedStayBufferedNewestTen)
{
    auto listener = listen(false);
    // Takes the replayed state out of the buffer, so that the ten counted below come from the
    // loop.
    processEvents();
    listener->stream.stop();
    // Eleven states, "0" to "10", go into a buffer that holds ten. "0" is pushed out, and a
    // listener that resumes gets "1" to "10" in order.
    for (int i = 0; i < 11; ++i)
        coordinator.setState(State::failed(QString::number(i)));
    EXPECT_EQ(listener->stream.bufferedCount(), 10);
    QStringList resumed;
    listener->stream.listen(&coordinator, [&](const State &s) {
        resumed << s.message();
        return true;
    });
    processEvents();
    EXPECT_EQ(resumed.first(), "1") << "the oldest was dropped";
    EXPECT_EQ(resumed.last(), "10");
}

TEST_F(CoordinatorTest, CancellationDuringRecognitionEndsIdleWithoutCallingTheEngine)
{
    coordinator.translateImage(image(), false);
    auto listener = listen();
    processEvents();
    // Cancelled while recognition is waiting. The recogniser still answers successfully, so it is
    // the task's own check on resuming that stops it before the engine.
    coordinator.currentTask().cancel();
    ocr->calls[0].promise.resolve({QStringLiteral("text"), std::nullopt, 1.0f});
    processEvents();
    EXPECT_TRUE(engine->calls.empty());
    EXPECT_TRUE(coordinator.state().isIdle());
    EXPECT_EQ(listener->seen, (QStringList{"recognizing", "idle"}));
}

TEST_F(CoordinatorTest, ACancelledTaskPublishesOnlyIdleWhateverItsWorkReturned)
{
    coordinator.translateText(QStringLiteral("x"));
    processEvents();
    coordinator.currentTask().cancel();
    // A real error arrives after the cancellation. It must not turn into a failure message, since
    // the request was given up.
    engine->calls[0].promise.reject(TranslationError::apiKeyMissing());
    processEvents();
    EXPECT_TRUE(coordinator.state().isIdle());
}

TEST_F(CoordinatorTest, ASupersededRequestNeverOverwritesTheNewerOne)
{
    coordinator.translateText(QStringLiteral("old"));
    processEvents();
    coordinator.translateText(QStringLiteral("new"));
    // Attached after the second request started, so the translating state it replays belongs to
    // the newer one.
    auto listener = listen();
    processEvents();
    ASSERT_EQ(engine->calls.size(), 2u);
    // The older request resumes late, with a success and with a cancellation: neither may publish.
    engine->calls[0].promise.reject(CancellationError());
    processEvents();
    EXPECT_EQ(coordinator.state().debugName(), "translating");
    engine->calls[1].promise.resolve(QStringLiteral("nuevo"));
    processEvents();
    EXPECT_EQ(coordinator.state().result().translatedText, "nuevo");
    EXPECT_EQ(listener->seen, (QStringList{"translating", "completed"}));

    // An older image request finishing after a newer text request leaves the newer result alone.
    coordinator.translateImage(image(), false);
    processEvents();
    coordinator.translateText(QStringLiteral("later"));
    processEvents();
    // The old image request gets its text while "later" is being translated. Going on would have
    // added a fourth engine call; the three are "old", "new" and "later".
    ocr->calls.back().promise.resolve({QStringLiteral("img"), std::nullopt, 1.0f});
    processEvents();
    EXPECT_EQ(engine->calls.size(), 3u) << "the cancelled image request stopped at its checkpoint";
    engine->calls.back().promise.resolve(QStringLiteral("más tarde"));
    processEvents();
    EXPECT_EQ(coordinator.state().result().translatedText, "más tarde");
}

TEST_F(CoordinatorTest, BlankAfterPendingKeepsTheFailure)
{
    coordinator.translateText(QStringLiteral("pending"));
    processEvents();
    coordinator.translateText(QStringLiteral(" "));
    // Unlike the blank request made before a task starts, this one interrupts a request already
    // waiting in the engine. Its late success must not replace the failure either.
    engine->calls[0].promise.resolve(QStringLiteral("late"));
    processEvents();
    EXPECT_TRUE(coordinator.state().isFailed());
}

TEST_F(CoordinatorTest, LowConfidenceThreshold)
{
    struct Case {
        float confidence;
        // The comparison is strictly below 0.3f in float. Not-a-number compares false with
        // everything, so it ends up as not low.
        bool low;
        const char *why;
    };
    const Case cases[] = {
        {0.3f, false, "exactly 0.3 is not low"},
        {0.29f, true, "just below"},
        {OCRResult::meanConfidence({0.2f, 0.3f, 0.4f}), true, "0.2, 0.3, 0.4 average to 0.29999998f"},
        {std::nanf(""), false, "not a number is not low"},
        {0.0f, true, "zero"},
        {1.0f, false, "certain"},
    };
    // Exact equality is intended: the mean is taken in 32-bit arithmetic, and the last bit decides
    // on which side of the threshold this row falls.
    EXPECT_EQ(OCRResult::meanConfidence({0.2f, 0.3f, 0.4f}), 0.29999998f);
    EXPECT_EQ(OCRResult::meanConfidence({0.25f, 0.5f, 0.75f}), 0.5f);
    EXPECT_EQ(OCRResult::meanConfidence({0.42f}), 0.42f);
    for (const Case &c : cases) {
        coordinator.translateImage(image(), false);
        processEvents();
        ocr->calls.back().promise.resolve({QStringLiteral("t"), std::nullopt, c.confidence});
        processEvents();
        engine->calls.back().promise.resolve(QStringLiteral("translation %1").arg(engine->calls.size()));
        processEvents();
        // The result is read only once the state is known to be completed.
        ASSERT_TRUE(coordinator.state().isCompleted()) << c.why;
        EXPECT_EQ(coordinator.state().result().lowConfidence, c.low) << c.why;
    }
}
