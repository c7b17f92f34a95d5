/*
 * Runs the DeepL engine against two local HTTP servers, one set as the free host and one as the
 * paid host. SetUp writes both origins into the shared AppSettings, translate() builds an engine
 * with the key under test and waits for its answer, and the tests compare the outcome as text or
 * look at the requests a server recorded. A test that depends on the answer has to set it on the
 * server before it translates. The app language is shared state as well, and error texts depend on
 * it. The two tests without the fixture check the language codes and the default endpoints.
 */
#include "AwaitResult.h"
#include "EngineOutcome.h"
#include "LocalHttpServer.h"
#include "QtPrinters.h"
#include "core/engines/DeepLTranslationProvider.h"
#include "core/engines/TranslationError.h"
#include "core/settings/AppSettings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using testsupport::awaitResult;
using testsupport::engineOutcome;

namespace {

class DeepLEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test goes on with
        // host settings left by an earlier one.
        ASSERT_TRUE(m_free.isListening() && m_paid.isListening());
        AppSettings::shared().setDeepLFreeHost(m_free.origin());
        AppSettings::shared().setDeepLProHost(m_paid.origin());
        // The expected messages are in English, so a language left set by another test would break
        // the comparisons.
        testsupport::clearAppLanguage();
    }
    void TearDown() override { testsupport::clearAppLanguage(); }

    // The engine is a local variable, and awaitResult returns before it is destroyed, so it lives
    // through the whole wait. An empty optional means that no answer came, which is why callers
    // check the result before they call ok() on it.
    std::optional<Result<QString>> translate(const QString &key, const QString &text,
                                             const std::optional<Language> &source, const QString &target)
    {
        DeepLTranslationProvider engine(key);
        return awaitResult(engine.translate(text, source, Language::fromIdentifier(target)));
    }

    // Two servers rather than one let a test tell from the request counts which host a key was
    // sent to.
    LocalHttpServer m_free;
    LocalHttpServer m_paid;
};

// A body that is not a JSON object gives an empty QJsonObject, so a bad request shows up as a
// failed comparison of values and not as a crash.
QJsonObject bodyOf(const LocalHttpServer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

} // namespace

TEST_F(DeepLEngineTest, RequestShape)
{
    m_paid.respondWith(200, R"({"translations":[{"detected_source_language":"EN","text":"안녕"}]})");
    // The leading space and the trailing newline are there to reveal trimming: both must turn up
    // again in the request body.
    EXPECT_EQ(engineOutcome(translate(QStringLiteral("paid-key"), QStringLiteral(" Hello\n"), std::nullopt,
                                      QStringLiteral("ko"))),
              "= 안녕");
    // Fatal on purpose, because at(0) needs an element.
    ASSERT_EQ(m_paid.requests().size(), 1);
    const LocalHttpServer::Request plain = m_paid.requests().at(0);
    EXPECT_EQ(plain.method, "POST");
    EXPECT_EQ(plain.target, "/v2/translate");
    EXPECT_EQ(plain.header("Authorization"), "DeepL-Auth-Key paid-key");
    EXPECT_EQ(plain.header("Content-Type"), "application/json");
    // This compares bytes, so spacing and key order count too. The keys are in alphabetical order,
    // which is how QJsonObject writes them.
    EXPECT_EQ(plain.body, R"({"split_sentences":"nonewlines","target_lang":"KO","text":[" Hello\n"]})")
        << "compact, text unchanged, no source_lang without a source";

    // Only the request matters here, so the result is dropped. Source and target are treated
    // differently: zh-Hant is cut down to ZH, while en-GB keeps its region.
    translate(QStringLiteral("paid-key"), QStringLiteral("你好"), Language::fromIdentifier(QStringLiteral("zh-Hant")),
              QStringLiteral("en-GB"));
    ASSERT_EQ(m_paid.requests().size(), 2);
    const QJsonObject withSource = bodyOf(m_paid.requests().at(1));
    EXPECT_EQ(withSource.value("source_lang").toString(), "ZH") << "source_lang takes the base code only";
    EXPECT_EQ(withSource.value("target_lang").toString(), "EN-GB");
    EXPECT_TRUE(m_free.requests().isEmpty());
}

TEST_F(DeepLEngineTest, TheKeyChoosesTheEndpoint)
{
    struct Case {
        const char *key;
        bool free;
        const char *why;
    };
    // The rule these rows pin down is a case-sensitive test for the suffix ":fx" on the untrimmed
    // key. "abc:fx " ends in a space, so it goes to the paid host.
    const Case cases[] = {
        {"abc:fx", true, "free-tier key"},
        {":fx", true, "only the suffix counts"},
        {"abc:FX", false, "case-sensitive"},
        {"abc:fx ", false, "a trailing space is part of the key"},
        {"abc", false, "paid key"},
    };
    for (const Case &c : cases) {
        // Both servers last for the whole test, so without clearing them the counts would include
        // the requests of earlier keys.
        m_free.clearRequests();
        m_paid.clearRequests();
        translate(QString::fromLatin1(c.key), QStringLiteral("x"), std::nullopt, QStringLiteral("de"));
        EXPECT_EQ(m_free.requests().size(), c.free ? 1 : 0) << c.why;
        EXPECT_EQ(m_paid.requests().size(), c.free ? 0 : 1) << c.why;
        const auto &requests = c.free ? m_free.requests() : m_paid.requests();
        // The count checks above are not fatal, so this guard keeps first() away from an empty
        // list. For the key "abc:fx " the expected header is "DeepL-Auth-Key abc:fx".
        if (!requests.isEmpty()) {
            // HTTP drops a header value's trailing spaces on arrival; the key itself went out unchanged.
            EXPECT_EQ(requests.first().header("Authorization").toStdString(),
                      QByteArray(QByteArray("DeepL-Auth-Key ") + c.key).trimmed().toStdString())
                << c.why;
        }
    }
}

TEST_F(DeepLEngineTest, EveryAnswerHasItsOutcome)
{
    struct Case {
        int status;
        QByteArray body;
        QString outcome;
        const char *why;
    };
    // Only status 200 gets its body parsed: 201 fails even with a valid translation in it. 403
    // maps to apiKeyMissing, 429 and 456 share the quota text, and the other codes are reported by
    // number. The "= " prefix marks a success, which keeps an empty translation apart from an
    // error.
    const Case cases[] = {
        {200, R"({"translations":[{"text":"Hallo"},{"text":"zweite"}]})", "= Hallo", "the first translation"},
        {200, R"({"translations":[{"text":""}]})", "= ", "an empty translation is a translation"},
        {200, R"({"translations":[]})", "TranslationError.translationFailed(Invalid response format)", "empty array"},
        {200, R"({"translations":[{"detected_source_language":"EN"}]})",
         "TranslationError.translationFailed(Invalid response format)", "no text"},
        {200, R"({"translations":[{"text":5}]})", "TranslationError.translationFailed(Invalid response format)",
         "text not a string"},
        {200, R"({"translations":["Hallo"]})", "TranslationError.translationFailed(Invalid response format)",
         "element not an object"},
        {200, R"({"data":1})", "TranslationError.translationFailed(Invalid response format)", "no translations"},
        {200, R"([{"text":"Hallo"}])", "TranslationError.translationFailed(Invalid response format)",
         "not an object"},
        {200, "not json", "JsonDecodingError(The response could not be read because it is not valid JSON (illegal "
                          "value at offset 1).)",
         "the parser's error passes on"},
        {403, R"({"message":"Forbidden"})", "TranslationError.apiKeyMissing", "403"},
        {429, "", "TranslationError.translationFailed(API quota exceeded. Please check your plan.)", "429"},
        {456, "", "TranslationError.translationFailed(API quota exceeded. Please check your plan.)", "456"},
        {401, R"({"message":"x"})", "TranslationError.translationFailed(DeepL HTTP 401)", "401: the body is not read"},
        {500, "", "TranslationError.translationFailed(DeepL HTTP 500)", "500"},
        {201, R"({"translations":[{"text":"Hallo"}]})", "TranslationError.translationFailed(DeepL HTTP 201)",
         "another 2xx"},
        {400, "", "TranslationError.translationFailed(DeepL HTTP 400)", "400"},
    };
    for (const Case &c : cases) {
        // The key "k" lacks the free suffix, so the paid server is the one that has to hold the
        // answer.
        m_paid.respondWith(c.status, c.body);
        EXPECT_EQ(engineOutcome(translate(QStringLiteral("k"), QStringLiteral("Hello"), std::nullopt,
                                          QStringLiteral("de"))),
                  c.outcome)
            << c.status << " " << c.why;
    }
}

// The error text has two parts that are fixed at different times. The detail is put into words
// when the error is made, the prefix when localizedDescription() is called.
TEST_F(DeepLEngineTest, TheQuotaTextKeepsTheLanguageOfItsMoment)
{
    for (const int status : {429, 456}) {
        m_paid.respondWith(status, "");
        testsupport::setAppLanguage(QStringLiteral("ko"));
        const auto korean = translate(QStringLiteral("k"), QStringLiteral("Hello"), std::nullopt, QStringLiteral("de"));
        ASSERT_TRUE(korean && !korean->ok());
        EXPECT_EQ(korean->error().localizedDescription(), "번역 실패: API 사용량을 초과했습니다. 요금제를 확인해주세요.");
        // The same error object is asked again without a new request, so a change in its text can
        // only come from the language switch.
        testsupport::clearAppLanguage();
        EXPECT_EQ(korean->error().localizedDescription(),
                  "Translation failed: API 사용량을 초과했습니다. 요금제를 확인해주세요.")
            << "the prefix follows the language when asked, the detail keeps the one of its moment";
        // A new failure after the switch has both parts in English, which shows that the Korean
        // detail belonged to the earlier error alone.
        const auto english = translate(QStringLiteral("k"), QStringLiteral("Hello"), std::nullopt, QStringLiteral("de"));
        ASSERT_TRUE(english && !english->ok());
        EXPECT_EQ(english->error().localizedDescription(),
                  "Translation failed: API quota exceeded. Please check your plan.");
    }
}

TEST_F(DeepLEngineTest, AKeyWithAControlCharacterIsNeverSent)
{
    // The keys put the control character at the end, in the middle and before a free suffix. The
    // one ending in ":fx" would go to the free host and the others to the paid one, so both
    // servers are checked below.
    for (const QString &key : {QStringLiteral("abc\n"), QStringLiteral("ab\r\ncd:fx"), QStringLiteral("a\tb")}) {
        const auto result = translate(key, QStringLiteral("Hello"), std::nullopt, QStringLiteral("de"));
        EXPECT_EQ(engineOutcome(result),
                  "TranslationError.translationFailed(The API key contains a line break or another control "
                  "character.)");
        // The first two keys contain "ab", so this shows that the message does not quote them.
        EXPECT_FALSE(result->error().localizedDescription().contains(QStringLiteral("ab")));
    }
    // Gives a request that was still under way the chance to arrive before the servers are found
    // empty.
    testsupport::processEvents();
    EXPECT_TRUE(m_free.requests().isEmpty());
    EXPECT_TRUE(m_paid.requests().isEmpty());
}

TEST_F(DeepLEngineTest, ARedirectToAnotherPortReceivesNoKey)
{
    LocalHttpServer thief;
    const QByteArray location = thief.origin().toUtf8() + "/v2/translate";
    // The handler belongs to m_paid, which outlives this function's locals, so it captures
    // location by value. Status 307 keeps method and body, so a client that followed it would
    // repeat the whole POST at the other port.
    m_paid.setHandler([location](const LocalHttpServer::Request &) {
        LocalHttpServer::Response response;
        response.status = 307;
        response.headers = {{"Location", location}};
        return response;
    });
    const auto result = translate(QStringLiteral("secret-key"), QStringLiteral("Hello"), std::nullopt,
                                  QStringLiteral("de"));
    ASSERT_TRUE(result && !result->ok());
    // The redirect ends as a PlatformError, not as the "DeepL HTTP" message that other unexpected
    // codes get.
    EXPECT_TRUE(result->error().is<PlatformError>()) << engineOutcome(result).toStdString();
    testsupport::processEvents();
    EXPECT_EQ(m_paid.requests().size(), 1);
    EXPECT_TRUE(thief.requests().isEmpty());
}

TEST(DeepLLanguageCodes, TargetAndSourceCodes)
{
    struct Case {
        const char *language;
        const char *target;
        const char *source;
    };
    // As a target, a region survives only in some rows: pt-BR, en-US and en-GB keep it, while
    // en-AU becomes EN and pt-PT becomes PT. Chinese without a script, zh or zh-TW, becomes
    // ZH-HANS. As a source, each row gives the bare language, so both Chinese scripts become ZH.
    const Case cases[] = {
        {"ko", "KO", "KO"},         {"en", "EN", "EN"},           {"ja", "JA", "JA"},
        {"zh-Hans", "ZH-HANS", "ZH"}, {"zh-Hant", "ZH-HANT", "ZH"}, {"zh", "ZH-HANS", "ZH"},
        {"zh-TW", "ZH-HANS", "ZH"}, {"fr", "FR", "FR"},           {"de", "DE", "DE"},
        {"es", "ES", "ES"},         {"pt", "PT", "PT"},           {"pt-BR", "PT-BR", "PT"},
        {"pt-PT", "PT", "PT"},      {"en-US", "EN-US", "EN"},     {"en-GB", "EN-GB", "EN"},
        {"en-AU", "EN", "EN"},      {"it", "IT", "IT"},           {"ru", "RU", "RU"},
        {"ar", "AR", "AR"},         {"nl", "NL", "NL"},           {"hi", "HI", "HI"},
        {"id", "ID", "ID"},         {"pl", "PL", "PL"},           {"th", "TH", "TH"},
        {"tr", "TR", "TR"},         {"uk", "UK", "UK"},           {"vi", "VI", "VI"},
    };
    for (const Case &c : cases) {
        const Language language = Language::fromIdentifier(QString::fromLatin1(c.language));
        EXPECT_EQ(DeepLTranslationProvider::deepLLanguageCode(language), QLatin1String(c.target)) << c.language;
        EXPECT_EQ(DeepLTranslationProvider::deepLSourceLanguageCode(language), QLatin1String(c.source))
            << c.language;
    }
}

TEST(DeepLEngine, NameAndDefaultEndpoints)
{
    // Fixture tests in the same process leave local origins in the shared settings. Clearing them
    // brings back the built-in hosts that are expected below.
    AppSettings::shared().setDeepLFreeHost(QString());
    AppSettings::shared().setDeepLProHost(QString());
    const DeepLTranslationProvider engine(QStringLiteral("k"));
    EXPECT_EQ(engine.name(), "DeepL");
    EXPECT_TRUE(engine.requiresAPIKey());
    // endpointFor() goes by the key it is passed, so one engine built with "k" can be asked about
    // both tiers.
    EXPECT_EQ(engine.endpointFor(QStringLiteral("k:fx")).toString(), "https://api-free.deepl.com/v2/translate");
    EXPECT_EQ(engine.endpointFor(QStringLiteral("k")).toString(), "https://api.deepl.com/v2/translate");
}
