#pragma once

#include "async/Async.h"
#include "async/Result.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

#include <QJsonDocument>
#include <QString>
#include <QUrl>

#include <functional>

// What the three cloud engines share.
namespace CloudEngineSupport {

// The URL of `path` on the server of a host setting: a bare host ("api.deepl.com") is reached over https; a
// value with a scheme ("http://127.0.0.1:8080") gives its own scheme, host and port. Any path of the setting is
// replaced; an unusable setting gives an invalid URL, which the network layer refuses.
QUrl endpointUrl(const QString &host, const QString &path);

// A pasted line break or any other control character, which must never reach an HTTP header.
bool hasControlCharacter(const QString &text);

// The engine's failure for an API key that holds such a character (the key itself is never part of it).
Error keyWithControlCharacterError();

// The answer's body as JSON, or the parser's error (a JsonDecodingError) when it is not JSON.
Result<QJsonDocument> parseJson(const QByteArray &body);

// Sends `request` through the one HTTP client and turns its answer into the engine's outcome with `evaluate`.
// A host that could not be reached fails with TranslationError::unreachable, naming `engineName`; any other
// failure without an answer (timeout, refused redirect, broken answer) passes through unchanged.
Async<QString> send(const QString &engineName, const HttpRequest &request,
                    std::function<Result<QString>(const HttpResponse &)> evaluate);

} // namespace CloudEngineSupport
