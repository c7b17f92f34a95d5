#include "core/engines/AzureTranslationProvider.h"

#include "core/engines/CloudEngineSupport.h"
#include "core/engines/StrictJsonReader.h"
#include "core/engines/TranslationError.h"
#include "core/settings/AppSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

AzureTranslationProvider::AzureTranslationProvider(QString apiKey, std::optional<QString> region, QUrl baseURL)
    : m_apiKey(std::move(apiKey)), m_region(std::move(region)), m_baseURL(std::move(baseURL))
{
}

// Reads the host at the time of the call. A provider keeps the URL it was built with, so a later
// change of the setting needs a new provider.
QUrl AzureTranslationProvider::baseURLFromSettings()
{
    return CloudEngineSupport::endpointUrl(AppSettings::shared().azureHost(), QStringLiteral("/translate"));
}

// Maps a language to the code sent to the service. Chinese is told apart by script, Portuguese and
// French by region: pt with region PT becomes "pt-pt", pt with BR becomes "pt", and fr with CA
// becomes "fr-ca". The rest go out as their minimal identifier.
QString AzureTranslationProvider::azureLanguageCode(const Language &language)
{
    const QString base = language.languageCode().isEmpty() ? language.minimalIdentifier() : language.languageCode();
    // Any script other than Hant, an empty one included, counts as Simplified.
    if (base == QLatin1String("zh"))
        return language.script() == QLatin1String("Hant") ? QStringLiteral("zh-Hant") : QStringLiteral("zh-Hans");
    if (base == QLatin1String("pt"))
        return language.region() == QLatin1String("PT") ? QStringLiteral("pt-pt") : QStringLiteral("pt");
    if (base == QLatin1String("fr") && language.region() == QLatin1String("CA"))
        return QStringLiteral("fr-ca");
    return language.minimalIdentifier();
}

// The service takes an array of texts, so a single text "Hi" becomes [{"Text":"Hi"}].
QByteArray AzureTranslationProvider::encode(const QList<RequestBody> &body)
{
    QJsonArray array;
    for (const RequestBody &element : body)
        array.append(QJsonObject{{QStringLiteral("Text"), element.text}});
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// Walks an array of results, each with its own array of translations. The paths passed along tell
// the reader where in the document a value sits. Both loops stop once the reader has failed, so
// the returned list may be partial and is valid only while reader.ok() holds.
QList<AzureTranslationProvider::TranslationResult> AzureTranslationProvider::decodeResults(StrictJsonReader &reader)
{
    QList<TranslationResult> results;
    const QJsonArray elements = reader.array(reader.root(), QString());
    for (qsizetype i = 0; i < elements.size() && reader.ok(); ++i) {
        const QString path = StrictJsonReader::elementPath(QString(), i);
        const QJsonObject element = reader.object(elements.at(i), path);
        const QString translationsPath = StrictJsonReader::memberPath(path, QStringLiteral("translations"));
        const QJsonArray translations =
            reader.array(reader.member(element, path, QStringLiteral("translations")), translationsPath);
        TranslationResult result;
        for (qsizetype j = 0; j < translations.size() && reader.ok(); ++j) {
            const QString translationPath = StrictJsonReader::elementPath(translationsPath, j);
            const QJsonObject object = reader.object(translations.at(j), translationPath);
            Translation translation;
            translation.text = reader.string(reader.member(object, translationPath, QStringLiteral("text")),
                                             StrictJsonReader::memberPath(translationPath, QStringLiteral("text")));
            translation.to = reader.string(reader.member(object, translationPath, QStringLiteral("to")),
                                           StrictJsonReader::memberPath(translationPath, QStringLiteral("to")));
            result.translations.append(translation);
        }
        results.append(result);
    }
    return results;
}

// Reads the `error` object with its integer `code` and its `message`. There is no early exit:
// after a failure the fields hold nothing usable, and the caller has to check reader.ok() first.
AzureTranslationProvider::ErrorResponse AzureTranslationProvider::decodeErrorResponse(StrictJsonReader &reader)
{
    ErrorResponse response;
    const QJsonObject root = reader.object(reader.root(), QString());
    const QJsonObject error = reader.object(reader.member(root, QString(), QStringLiteral("error")),
                                            QStringLiteral("error"));
    response.error.code = reader.integer(reader.member(error, QStringLiteral("error"), QStringLiteral("code")),
                                         QStringLiteral("error.code"));
    response.error.message = reader.string(
        reader.member(error, QStringLiteral("error"), QStringLiteral("message")), QStringLiteral("error.message"));
    return response;
}

// Status 200 alone counts as success; every other status is mapped to an error, with the body
// consulted only where it adds something.
Result<QString> AzureTranslationProvider::evaluate(int status, const QByteArray &body)
{
    if (status == 200) {
        StrictJsonReader reader(body);
        const QList<TranslationResult> results = decodeResults(reader);
        if (!reader.ok())
            return reader.error();
        // An empty array is valid JSON of the right shape and passes the reader, so it needs this
        // test before first() is called.
        if (results.isEmpty() || results.first().translations.isEmpty())
            return TranslationError::translationFailed(QStringLiteral("Invalid response format"));
        // One text is sent with one target language, so the first translation of the first result
        // is the answer.
        return results.first().translations.first().text;
    }

    StrictJsonReader reader(body);
    const ErrorResponse errorResponse = decodeErrorResponse(reader);
    const bool hasErrorBody = reader.ok(); // a body that does not decode is no error body
    // Decided by the status alone, whatever the body holds.
    if (status == 429)
        return TranslationError::quotaExceeded();
    if (status == 403) {
        // Status 403 is split by the code in the body: 403001 means quotaExceeded, while another
        // code or an undecodable body falls through to apiKeyMissing.
        if (hasErrorBody && errorResponse.error.code == 403001)
            return TranslationError::quotaExceeded();
        return TranslationError::apiKeyMissing();
    }
    if (status == 401)
        return TranslationError::apiKeyMissing();
    if (hasErrorBody)
        return TranslationError::translationFailed(errorResponse.error.message);
    // Last resort when the body explains nothing: status 502 with an HTML page gives "Azure HTTP
    // 502".
    return TranslationError::translationFailed(QStringLiteral("Azure HTTP ") + QString::number(status));
}

Async<QString> AzureTranslationProvider::translate(const QString &text, const std::optional<Language> &source,
                                                   const Language &target)
{
    if (CloudEngineSupport::hasControlCharacter(m_apiKey))
        return Async<QString>::rejected(CloudEngineSupport::keyWithControlCharacterError());
    const bool sendsRegion = m_region && !m_region->isEmpty();
    if (sendsRegion && CloudEngineSupport::hasControlCharacter(*m_region))
        return Async<QString>::rejected(TranslationError::translationFailed(
            QStringLiteral("The Azure region contains a line break or another control character.")));

    QUrl url = m_baseURL;
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("api-version"), QStringLiteral("3.0"));
    query.addQueryItem(QStringLiteral("to"), azureLanguageCode(target));
    if (source)
        query.addQueryItem(QStringLiteral("from"), azureLanguageCode(*source));
    url.setQuery(query);

    HttpRequest request;
    request.url = url;
    request.method = QByteArrayLiteral("POST");
    request.headers.append({QByteArrayLiteral("Ocp-Apim-Subscription-Key"), m_apiKey.toUtf8()});
    if (sendsRegion)
        request.headers.append({QByteArrayLiteral("Ocp-Apim-Subscription-Region"), m_region->toUtf8()});
    request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json; charset=UTF-8")});
    request.body = encode({RequestBody{text}});
    request.timeoutMs = 30000;
    return CloudEngineSupport::send(name(), request, [](const HttpResponse &answer) {
        return evaluate(answer.status, answer.body);
    });
}
