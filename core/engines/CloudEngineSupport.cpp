#include "core/engines/CloudEngineSupport.h"

#include "core/engines/JsonDecodingError.h"
#include "core/engines/TranslationError.h"
#include "platform/net/HttpClient.h"

#include <QJsonParseError>

namespace CloudEngineSupport {

QUrl endpointUrl(const QString &host, const QString &path)
{
    QUrl url(host.contains(QLatin1String("://")) ? host : QStringLiteral("https://") + host, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return QUrl();
    // The setting contributes only scheme, host and port: a path, query, fragment or user name
    // typed into it is replaced or cleared here.
    url.setPath(path);
    url.setQuery(QString());
    url.setFragment(QString());
    url.setUserInfo(QString());
    return url;
}

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        // Space (0x20) is the lowest character that passes; 0x7f is the one control character
        // above it.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

Error keyWithControlCharacterError()
{
    return TranslationError::translationFailed(
        QStringLiteral("The API key contains a line break or another control character."));
}

Result<QJsonDocument> parseJson(const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return JsonDecodingError::notJson(parseError.errorString(), parseError.offset);
    return document;
}

Async<QString> send(const QString &engineName, const HttpRequest &request,
                    std::function<Result<QString>(const HttpResponse &)> evaluate)
{
    Promise<QString> promise;
    HttpClient &client = HttpClient::shared();
    const auto handle = [promise, engineName, evaluate = std::move(evaluate)](Result<HttpResponse> answer) {
        if (!answer.ok()) {
            if (HttpClient::isUnreachable(answer.error()))
                promise.reject(TranslationError::unreachable(engineName, answer.error().localizedDescription()));
            else
                promise.reject(answer.error());
            return;
        }
        if (answer.value().status <= 0) {
            promise.reject(TranslationError::translationFailed(QStringLiteral("Invalid response")));
            return;
        }
        promise.complete(evaluate(answer.value()));
    };
    client.send(request).then(&client, handle);
    return promise.future();
}

} // namespace CloudEngineSupport
