/*
 * Runs the Google engine against one local HTTP server whose origin SetUp writes into the shared
 * AppSettings. The tests set an answer, send a text through translate(), and compare the outcome
 * as text or the request the server recorded. The key travels in a header, and one endpoint serves
 * whatever key is given. The language code table and the default URL are tested without the
 * fixture, and the URL test first has to clear the host that fixture tests leave behind.
 */
#include "AwaitResult.h"
#include "EngineOutcome.h"
#include "LocalHttpServer.h"
#include "QtPrinters.h"
#include "core/engines/GoogleTranslationProvider.h"
#include "core/settings/AppSettings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using testsupport::awaitResult;
using testsupport::engineOutcome;

namespace {

class GoogleEngineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isListening());
        AppSettings::shared().setGoogleCloudHost(m_server.origin());
    }

    // The engine lives until awaitResult has returned. The default key suits the tests that are
    // not about keys; the control character test passes its own.
    std::optional<Result<QString>> translate(const QString &text, const std::optional<Language> &source,
                                             const QString &target, const QString &key = QStringLiteral("g-key"))
    {
        GoogleTranslationProvider engine(key);
        return awaitResult(engine.translate(text, source, Language::fromIdentifier(target)));
    }

    LocalHttpServer m_server;
};

} // namespace

TEST_F(GoogleEngineTest, RequestShape)
{
    // The answer holds "&amp;" so that decoding would show: the entity has to come back as it was
    // sent.
    m_server.respondWith(200, R"({"data":{"translations":[{"translatedText":"Bonjour &amp; salut","detectedSourceLanguage":"en"}]}})");
    // The newline and the quotation marks check the JSON escaping. They have to appear as \n and
    // \" in the body compared below.
    EXPECT_EQ(engineOutcome(translate(QStringLiteral("Hello\n\"you\""), std::nullopt, QStringLiteral("fr"))),
              "= Bonjour &amp; salut")
        << "taken unchanged";
    ASSERT_EQ(m_server.requests().size(), 1);
    const LocalHttpServer::Request plain = m_server.requests().at(0);
    EXPECT_EQ(plain.method, "POST");
    EXPECT_EQ(plain.target, "/language/translate/v2") << "no query: the key never travels in the URL";
    EXPECT_EQ(plain.header("x-goog-api-key"), "g-key");
    EXPECT_EQ(plain.header("Content-Type"), "application/json");
    // No source is given, so the body must have no "source" member at all. The comparison is by
    // bytes, so an extra key or a space would fail it.
    EXPECT_EQ(plain.body, R"({"format":"text","q":"Hello\n\"you\"","target":"fr"})");

    translate(QStringLiteral("x"), Language::fromIdentifier(QStringLiteral("zh-Hant")), QStringLiteral("pt-BR"));
    ASSERT_EQ(m_server.requests().size(), 2);
    const QJsonObject withSource = QJsonDocument::fromJson(m_server.requests().at(1).body).object();
    // Source and target go through the same kind of mapping here: zh-Hant becomes zh-TW even as a
    // source, and pt-BR loses its region as a target.
    EXPECT_EQ(withSource.value("source").toString(), "zh-TW");
    EXPECT_EQ(withSource.value("target").toString(), "pt");
}

TEST_F(GoogleEngineTest, EveryAnswerHasItsOutcome)
{
    const QString format = QStringLiteral("TranslationError.translationFailed(Invalid response format)");
    struct Case {
        int status;
        QByteArray body;
        QString outcome;
        const char *why;
    };
    // A 200 answer is read step by step: the data object, its translations array, then
    // translatedText of the first element. A break at any of these steps gives the same format
    // error, while text that is not JSON passes on the parser's own error. Of the other codes, 400
    // and 403 have outcomes of their own and the rest are reported by number.
    const Case cases[] = {
        {200, R"({"data":{"translations":[{"translatedText":"Hallo"},{"translatedText":"b"}]}})", "= Hallo", "first"},
        {200, R"({"data":{"translations":[]}})", format, "empty translations"},
        {200, R"({"data":{}})", format, "no translations"},
        {200, R"({"translations":[{"translatedText":"Hallo"}]})", format, "no data"},
        {200, R"({"data":[{"translatedText":"Hallo"}]})", format, "data not an object"},
        {200, R"({"data":{"translations":[{"text":"Hallo"}]}})", format, "no translatedText"},
        {200, "<html>", "JsonDecodingError(The response could not be read because it is not valid JSON (illegal "
                        "value at offset 1).)",
         "not JSON"},
        {400, R"({"error":{"message":"bad"}})", "TranslationError.translationFailed(Invalid request)", "400"},
        {403, "", "TranslationError.apiKeyMissing", "403"},
        {429, "", "TranslationError.translationFailed(Google HTTP 429)", "no quota text for Google"},
        {401, "", "TranslationError.translationFailed(Google HTTP 401)", "401"},
        {500, "", "TranslationError.translationFailed(Google HTTP 500)", "500"},
        {204, "", "TranslationError.translationFailed(Google HTTP 204)", "another 2xx"},
    };
    for (const Case &c : cases) {
        // The answer has to be in place before translate() sends its request, and it replaces the
        // one of the previous row.
        m_server.respondWith(c.status, c.body);
        EXPECT_EQ(engineOutcome(translate(QStringLiteral("Hello"), std::nullopt, QStringLiteral("de"))), c.outcome)
            << c.status << " " << c.why;
    }
}

TEST_F(GoogleEngineTest, AKeyWithAControlCharacterIsNeverSent)
{
    EXPECT_EQ(engineOutcome(translate(QStringLiteral("x"), std::nullopt, QStringLiteral("de"),
                                      QStringLiteral("key\n"))),
              "TranslationError.translationFailed(The API key contains a line break or another control character.)");
    // Lets a request that was still under way reach the server, so that the empty list below means
    // something.
    testsupport::processEvents();
    EXPECT_TRUE(m_server.requests().isEmpty());
}

TEST(GoogleLanguageCodes, TableAndRegions)
{
    struct Case {
        const char *language;
        const char *code;
    };
    // For Chinese the script decides and a further region changes nothing: zh-Hant and zh-Hant-HK
    // both give zh-TW, and plain zh counts as simplified, zh-CN. Other regions are dropped, as
    // en-GB to en shows.
    const Case cases[] = {
        {"ko", "ko"}, {"en", "en"},           {"ja", "ja"},           {"zh-Hans", "zh-CN"}, {"zh-Hant", "zh-TW"},
        {"zh", "zh-CN"}, {"fr", "fr"},         {"de", "de"},           {"es", "es"},         {"pt", "pt"},
        {"it", "it"}, {"ru", "ru"},           {"ar", "ar"},           {"nl", "nl"},         {"hi", "hi"},
        {"id", "id"}, {"pl", "pl"},           {"th", "th"},           {"tr", "tr"},         {"uk", "uk"},
        {"vi", "vi"}, {"pt-BR", "pt"},        {"en-GB", "en"},        {"zh-Hant-HK", "zh-TW"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GoogleTranslationProvider::googleLanguageCode(Language::fromIdentifier(QString::fromLatin1(c.language))),
                  QLatin1String(c.code))
            << c.language;
}

TEST(GoogleEngine, NameAndDefaultURL)
{
    // The setting is shared by the whole process, so a fixture test that ran earlier would
    // otherwise leave its local origin in the URL.
    AppSettings::shared().setGoogleCloudHost(QString());
    const GoogleTranslationProvider engine(QStringLiteral("k"));
    EXPECT_EQ(engine.name(), "Google Cloud");
    EXPECT_TRUE(engine.requiresAPIKey());
    EXPECT_EQ(engine.baseURL().toString(), "https://translation.googleapis.com/language/translate/v2");
}
