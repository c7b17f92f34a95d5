/*
 * Checks the Azure engine against a local HTTP server: what it sends, how it turns each kind of
 * answer into a translation or an error, and what it refuses to send at all. The shared settings
 * hold the host, so the fixture points them at its own server before a test calls translate, which
 * builds an engine, waits for its answer and leaves the request recorded on the server.
 * engineOutcome flattens the result into one string, so success, error type and message are
 * compared together. Language codes and the default address need no server.
 */
#include "AwaitResult.h"
#include "EngineOutcome.h"
#include "LocalHttpServer.h"
#include "QtPrinters.h"
#include "core/engines/AzureTranslationProvider.h"
#include "core/settings/AppSettings.h"

#include <gtest/gtest.h>

using testsupport::awaitResult;
using testsupport::engineOutcome;

namespace {

class AzureEngineTest : public ::testing::Test {
protected:
    // The fixture is built anew for each test, so the settings must be pointed at the new server
    // each time, or requests would go wherever they pointed last. The language is cleared because
    // the expected messages are in English.
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isListening());
        AppSettings::shared().setAzureHost(m_server.origin());
        testsupport::clearAppLanguage();
    }

    std::optional<Result<QString>> translate(const QString &text, const std::optional<Language> &source,
                                             const QString &target,
                                             const std::optional<QString> &region = std::nullopt,
                                             const QString &key = QStringLiteral("az-key"))
    {
        // A new engine for each call lets one test vary the key and the region without carrying
        // anything over from the call before.
        AzureTranslationProvider engine(key, region);
        return awaitResult(engine.translate(text, source, Language::fromIdentifier(target)));
    }

    LocalHttpServer m_server;
};

} // namespace

TEST_F(AzureEngineTest, RequestShape)
{
    m_server.respondWith(200, R"([{"detectedLanguage":{"language":"en","score":1.0},"translations":[{"text":"Hallo","to":"de"}]}])");
    EXPECT_EQ(engineOutcome(translate(QStringLiteral("Hi \"there\"\n"), std::nullopt, QStringLiteral("de"))),
              "= Hallo");
    // Requests pile up on the server during a test, so the counts below run 1, 3, 4. Each count is
    // asserted before indexing, since reading past the end of the list would abort the run.
    ASSERT_EQ(m_server.requests().size(), 1);
    const LocalHttpServer::Request plain = m_server.requests().at(0);
    EXPECT_EQ(plain.method, "POST");
    EXPECT_EQ(plain.target, "/translate?api-version=3.0&to=de") << "no from without a source";
    EXPECT_EQ(plain.header("Ocp-Apim-Subscription-Key"), "az-key");
    EXPECT_FALSE(plain.hasHeader("Ocp-Apim-Subscription-Region")) << "no region: no header at all";
    EXPECT_EQ(plain.header("Content-Type"), "application/json; charset=UTF-8");
    // In the raw literal the backslashes are real characters: the quote and the line break of the
    // text must arrive escaped, as JSON requires.
    EXPECT_EQ(plain.body, R"([{"Text":"Hi \"there\"\n"}])");

    // From here on the translations themselves are ignored, as only the recorded requests matter.
    translate(QStringLiteral("x"), Language::fromIdentifier(QStringLiteral("zh-Hant")), QStringLiteral("pt-PT"),
              QStringLiteral("westeurope"));
    // This region is an optional that holds a null string, which is not the same as nullopt: the
    // engine has to look inside to leave the header out.
    translate(QStringLiteral("x"), std::nullopt, QStringLiteral("ko"), QString());
    ASSERT_EQ(m_server.requests().size(), 3);
    EXPECT_EQ(m_server.requests().at(1).target, "/translate?api-version=3.0&to=pt-pt&from=zh-Hant")
        << "from comes last";
    EXPECT_EQ(m_server.requests().at(1).header("Ocp-Apim-Subscription-Region"), "westeurope");
    EXPECT_FALSE(m_server.requests().at(2).hasHeader("Ocp-Apim-Subscription-Region")) << "an empty region is none";

    translate(QStringLiteral("x"), std::nullopt, QStringLiteral("ko"), std::nullopt, QString());
    ASSERT_EQ(m_server.requests().size(), 4);
    // Presence and value are checked apart, because a header sent empty and a header left out are
    // different requests.
    EXPECT_TRUE(m_server.requests().at(3).hasHeader("Ocp-Apim-Subscription-Key")) << "a null key is sent empty";
    EXPECT_EQ(m_server.requests().at(3).header("Ocp-Apim-Subscription-Key"), "");
}

TEST_F(AzureEngineTest, EveryAnswerHasItsOutcome)
{
    const QString format = QStringLiteral("TranslationError.translationFailed(Invalid response format)");
    const QString quota = QStringLiteral("TranslationError.translationFailed(API quota exceeded. Please check your plan.)");
    const QString invalidKey = QStringLiteral("TranslationError.apiKeyMissing");
    // Builds the full expected message from a path and a problem, such as "[0].translations[0].to"
    // with "is missing". Both are passed to one arg call, which fills the two places in a single
    // pass.
    const auto decoding = [](const char *where, const char *problem) {
        return QStringLiteral("JsonDecodingError(The response could not be decoded: %1 %2.)")
            .arg(QLatin1String(where), QLatin1String(problem));
    };
    struct Case {
        int status;
        QByteArray body;
        QString outcome;
        const char *why;
    };
    // The status decides first. Only 200 is read as translations, and the whole answer is decoded
    // before the first text is used, so a flaw in an unused second result still fails. 429 is the
    // quota whatever the body says, and 401 is a key problem. 403 is a key problem too, unless a
    // complete error body carries the integer 403001. Other statuses pass on the service's message
    // if the error body has both code and message, and otherwise report the number, even for 202
    // with a usable translation.
    const Case cases[] = {
        {200, R"([{"translations":[{"text":"Hallo","to":"de"},{"text":"b","to":"fr"}]},{"translations":[]}])",
         "= Hallo", "the first translation of the first result"},
        {200, "[]", format, "no result"},
        {200, R"([{"translations":[]}])", format, "no translation"},
        {200, R"([{"translations":[{"text":"Hallo"}]}])", decoding("\"[0].translations[0].to\"", "is missing"),
         "strict: a missing to is a decoding error"},
        {200, R"([{"translations":[{"text":"Hallo","to":"de"}]},{"translations":[{"to":"de"}]}])",
         decoding("\"[1].translations[0].text\"", "is missing"), "every element is decoded"},
        {200, R"([{"translations":[{"text":7,"to":"de"}]}])", decoding("\"[0].translations[0].text\"", "is not a string"),
         "wrong type"},
        {200, R"([{"detectedLanguage":{}}])", decoding("\"[0].translations\"", "is missing"), "no translations"},
        {200, R"({"translations":[]})", decoding("the answer", "is not an array"), "not an array"},
        {200, "oops", "JsonDecodingError(The response could not be read because it is not valid JSON (illegal value "
                      "at offset 1).)",
         "not JSON"},
        {429, R"({"error":{"code":400000,"message":"ignored"}})", quota, "429 whatever the body"},
        {403, R"({"error":{"code":403001,"message":"Out of call volume quota."}})", quota, "403001 is the quota"},
        {403, R"({"error":{"code":401000,"message":"m"}})", invalidKey, "403 with another code"},
        {403, "not json", invalidKey, "403 with no JSON"},
        {403, R"({"message":"m"})", invalidKey, "403 with no error member"},
        {403, R"({"error":{"code":"403001","message":"m"}})", invalidKey, "code not an integer"},
        {403, R"({"error":{"code":403001.5,"message":"m"}})", invalidKey, "code with a fraction"},
        {403, R"({"error":{"code":403001}})", invalidKey, "message missing: no error body"},
        {401, R"({"error":{"code":401000,"message":"The request is not authorized."}})", invalidKey, "401"},
        {400, R"({"error":{"code":400036,"message":"The target language is not valid."}})",
         "TranslationError.translationFailed(The target language is not valid.)", "the service's message"},
        {500, "", "TranslationError.translationFailed(Azure HTTP 500)", "500 with an empty body"},
        {503, R"({"error":{"message":"no code"}})", "TranslationError.translationFailed(Azure HTTP 503)",
         "an undecodable error body"},
        {202, R"([{"translations":[{"text":"Hallo","to":"de"}]}])", "TranslationError.translationFailed(Azure HTTP 202)",
         "another 2xx"},
    };
    for (const Case &c : cases) {
        m_server.respondWith(c.status, c.body);
        EXPECT_EQ(engineOutcome(translate(QStringLiteral("Hello"), std::nullopt, QStringLiteral("de"))), c.outcome)
            << c.status << " " << c.why;
    }

    // The quota message is built from two texts, the general failure and its detail, and both must
    // come out in Korean.
    testsupport::setAppLanguage(QStringLiteral("ko"));
    m_server.respondWith(403, R"({"error":{"code":403001,"message":"quota"}})");
    const auto korean = translate(QStringLiteral("Hello"), std::nullopt, QStringLiteral("de"));
    // Reading the error needs an answer that arrived and that failed, so both are asserted before
    // the next line.
    ASSERT_TRUE(korean && !korean->ok());
    EXPECT_EQ(korean->error().localizedDescription(), "번역 실패: API 사용량을 초과했습니다. 요금제를 확인해주세요.");
    testsupport::clearAppLanguage();
}

TEST_F(AzureEngineTest, ControlCharactersNeverReachAHeader)
{
    // In HTTP a line break ends a header, so a key or region that contains one cannot be sent as a
    // header value. The engine answers with an error that names the offending setting, and the two
    // calls tell the key's message from the region's.
    EXPECT_EQ(engineOutcome(translate(QStringLiteral("x"), std::nullopt, QStringLiteral("de"), std::nullopt,
                                      QStringLiteral("key\r\n"))),
              "TranslationError.translationFailed(The API key contains a line break or another control character.)");
    EXPECT_EQ(engineOutcome(translate(QStringLiteral("x"), std::nullopt, QStringLiteral("de"),
                                      QStringLiteral("westeurope\n"))),
              "TranslationError.translationFailed(The Azure region contains a line break or another control "
              "character.)");
    // Gives a request sent by mistake the chance to reach the server before the list is found
    // empty.
    testsupport::processEvents();
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST(AzureLanguageCodes, TableAndVariants)
{
    struct Case {
        const char *language;
        const char *code;
    };
    // No single rule yields these codes, so the variants are spelled out: plain zh becomes
    // zh-Hans, pt-BR and fr-FR lose their region, pt-PT and fr-CA keep it in lower case, and en-GB
    // passes unchanged.
    const Case cases[] = {
        {"ko", "ko"}, {"en", "en"}, {"ja", "ja"}, {"zh-Hans", "zh-Hans"}, {"zh-Hant", "zh-Hant"}, {"fr", "fr"},
        {"de", "de"}, {"es", "es"}, {"pt", "pt"}, {"it", "it"},           {"ru", "ru"},           {"ar", "ar"},
        {"nl", "nl"}, {"hi", "hi"}, {"id", "id"}, {"pl", "pl"},           {"th", "th"},           {"tr", "tr"},
        {"uk", "uk"}, {"vi", "vi"}, {"zh", "zh-Hans"}, {"pt-PT", "pt-pt"}, {"pt-BR", "pt"},       {"fr-CA", "fr-ca"},
        {"fr-FR", "fr"}, {"en-GB", "en-GB"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AzureTranslationProvider::azureLanguageCode(Language::fromIdentifier(QString::fromLatin1(c.language))),
                  QLatin1String(c.code))
            << c.language;
}

TEST(AzureEngine, NameAndDefaultURL)
{
    // This test has no fixture, and earlier ones leave the shared host pointing at their local
    // server. A null host brings back the default address expected below.
    AppSettings::shared().setAzureHost(QString());
    const AzureTranslationProvider engine(QStringLiteral("k"), std::nullopt);
    EXPECT_EQ(engine.name(), "Microsoft Azure");
    EXPECT_TRUE(engine.requiresAPIKey());
    EXPECT_EQ(engine.baseURL().toString(), "https://api.cognitive.microsofttranslator.com/translate");
}
