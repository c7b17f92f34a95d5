#include "core/engines/GoogleTranslationProvider.h"

#include "core/engines/CloudEngineSupport.h"
#include "core/engines/TranslationError.h"
#include "core/settings/AppSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

Result<QString> evaluate(const HttpResponse &answer)
{
    switch (answer.status) {
    case 200: {
        Result<QJsonDocument> json = CloudEngineSupport::parseJson(answer.body);
        if (!json.ok())
            return json.error();
        // A missing member or one of another type turns into an empty object or array here, so the
        // single test below catches each malformed shape, an empty translations list included.
        const QJsonValue data = json.value().object().value(QLatin1String("data"));
        const QJsonArray translations = data.toObject().value(QLatin1String("translations")).toArray();
        const QJsonValue text = translations.isEmpty()
                                    ? QJsonValue()
                                    : translations.at(0).toObject().value(QLatin1String("translatedText"));
        if (!data.isObject() || !text.isString())
            return TranslationError::translationFailed(QStringLiteral("Invalid response format"));
        return text.toString();
    }
    case 400:
        return TranslationError::translationFailed(QStringLiteral("Invalid request"));
    // A refused key gives the same error as an absent one. Other statuses without a case keep
    // their number in the message: 429 becomes "Google HTTP 429".
    case 403:
        return TranslationError::apiKeyMissing();
    default:
        return TranslationError::translationFailed(QStringLiteral("Google HTTP ") + QString::number(answer.status));
    }
}

} // namespace

// The default URL comes from the settings at construction; an existing provider keeps its URL when
// the host setting changes.
GoogleTranslationProvider::GoogleTranslationProvider(QString apiKey, QUrl baseURL)
    : m_apiKey(std::move(apiKey)), m_baseURL(std::move(baseURL))
{
}

QUrl GoogleTranslationProvider::baseURLFromSettings()
{
    return CloudEngineSupport::endpointUrl(AppSettings::shared().googleCloudHost(),
                                           QStringLiteral("/language/translate/v2"));
}

QString GoogleTranslationProvider::googleLanguageCode(const Language &language)
{
    const QString base = language.languageCode().isEmpty() ? language.minimalIdentifier() : language.languageCode();
    // Google tells the two Chinese scripts apart by region codes, so the script is translated into
    // one: zh with Hant gives zh-TW, zh with Hans or no script gives zh-CN. Elsewhere the region
    // is dropped, so pt-BR gives "pt".
    if (base == QLatin1String("zh"))
        return language.script() == QLatin1String("Hant") ? QStringLiteral("zh-TW") : QStringLiteral("zh-CN");
    return base.toLower();
}

Async<QString> GoogleTranslationProvider::translate(const QString &text, const std::optional<Language> &source,
                                                    const Language &target)
{
    if (CloudEngineSupport::hasControlCharacter(m_apiKey))
        return Async<QString>::rejected(CloudEngineSupport::keyWithControlCharacterError());

    QJsonObject body{
        {QStringLiteral("q"), text},
        {QStringLiteral("target"), googleLanguageCode(target)},
        {QStringLiteral("format"), QStringLiteral("text")},
    };
    if (source)
        body.insert(QStringLiteral("source"), googleLanguageCode(*source));

    HttpRequest request;
    request.url = m_baseURL;
    request.method = QByteArrayLiteral("POST");
    request.headers = {
        {QByteArrayLiteral("x-goog-api-key"), m_apiKey.toUtf8()},
        {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
    };
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.timeoutMs = 30000;
    return CloudEngineSupport::send(name(), request, evaluate);
}
