#include "core/engines/DeepLTranslationProvider.h"

#include "core/engines/CloudEngineSupport.h"
#include "core/engines/TranslationError.h"
#include "core/settings/AppSettings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString kPath = QStringLiteral("/v2/translate");

QString baseCode(const Language &language)
{
    // Falls back to the minimal identifier so that a language without a language code still gives
    // a non-empty basis wherever that identifier has one.
    return language.languageCode().isEmpty() ? language.minimalIdentifier() : language.languageCode();
}

Result<QString> evaluate(const HttpResponse &answer)
{
    switch (answer.status) {
    case 200: {
        Result<QJsonDocument> json = CloudEngineSupport::parseJson(answer.body);
        if (!json.ok())
            return json.error();
        // Qt gives an empty object or array for a value of another type, so a body of unexpected
        // shape falls through to the isString test below instead of needing a check at each level.
        // An empty string still counts as a translation.
        const QJsonArray translations = json.value().object().value(QLatin1String("translations")).toArray();
        const QJsonValue text = translations.isEmpty()
                                    ? QJsonValue()
                                    : translations.at(0).toObject().value(QLatin1String("text"));
        if (!text.isString())
            return TranslationError::translationFailed(QStringLiteral("Invalid response format"));
        return text.toString();
    }
    // A key the service refuses is reported with the same error as a key that is absent.
    case 403:
        return TranslationError::apiKeyMissing();
    case 429:
    // 456 is DeepL's own status for a used-up quota; it shares its outcome with 429, too many
    // requests.
    case 456:
        return TranslationError::quotaExceeded();
    default:
        return TranslationError::translationFailed(QStringLiteral("DeepL HTTP ") + QString::number(answer.status));
    }
}

} // namespace

// The default endpoints are read from the settings when the object is made, so a host changed
// later takes effect only in a new provider.
DeepLTranslationProvider::DeepLTranslationProvider(QString apiKey, QUrl freeEndpoint, QUrl paidEndpoint)
    : m_apiKey(std::move(apiKey)), m_freeEndpoint(std::move(freeEndpoint)), m_paidEndpoint(std::move(paidEndpoint))
{
}

QUrl DeepLTranslationProvider::freeEndpointFromSettings()
{
    return CloudEngineSupport::endpointUrl(AppSettings::shared().deepLFreeHost(), kPath);
}

QUrl DeepLTranslationProvider::paidEndpointFromSettings()
{
    return CloudEngineSupport::endpointUrl(AppSettings::shared().deepLProHost(), kPath);
}

QUrl DeepLTranslationProvider::endpointFor(const QString &apiKey) const
{
    // The match is case-sensitive: "abc:fx" goes to the free endpoint, "abc:FX" to the paid one.
    return apiKey.endsWith(QLatin1String(":fx"), Qt::CaseSensitive) ? m_freeEndpoint : m_paidEndpoint;
}

QString DeepLTranslationProvider::deepLLanguageCode(const Language &language)
{
    const QString base = baseCode(language);
    // Chinese with any script but Hant, an empty one included, becomes ZH-HANS. For the other
    // languages only the listed regions survive: pt-BR gives PT-BR, while pt-PT gives PT and en-AU
    // gives EN.
    if (base == QLatin1String("zh"))
        return language.script() == QLatin1String("Hant") ? QStringLiteral("ZH-HANT") : QStringLiteral("ZH-HANS");
    if (base == QLatin1String("pt") && language.region() == QLatin1String("BR"))
        return QStringLiteral("PT-BR");
    if (base == QLatin1String("en") && language.region() == QLatin1String("US"))
        return QStringLiteral("EN-US");
    if (base == QLatin1String("en") && language.region() == QLatin1String("GB"))
        return QStringLiteral("EN-GB");
    return base.toUpper();
}

QString DeepLTranslationProvider::deepLSourceLanguageCode(const Language &language)
{
    return baseCode(language).toUpper();
}

Async<QString> DeepLTranslationProvider::translate(const QString &text, const std::optional<Language> &source,
                                                   const Language &target)
{
    if (CloudEngineSupport::hasControlCharacter(m_apiKey))
        return Async<QString>::rejected(CloudEngineSupport::keyWithControlCharacterError());

    QJsonObject body{
        {QStringLiteral("text"), QJsonArray{text}},
        {QStringLiteral("target_lang"), deepLLanguageCode(target)},
        {QStringLiteral("split_sentences"), QStringLiteral("nonewlines")},
    };
    if (source)
        body.insert(QStringLiteral("source_lang"), deepLSourceLanguageCode(*source));

    HttpRequest request;
    request.url = endpointFor(m_apiKey);
    request.method = QByteArrayLiteral("POST");
    request.headers = {
        {QByteArrayLiteral("Authorization"), QByteArrayLiteral("DeepL-Auth-Key ") + m_apiKey.toUtf8()},
        {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")},
    };
    request.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    request.timeoutMs = 30000;
    return CloudEngineSupport::send(name(), request, evaluate);
}
