#pragma once

#include "async/Async.h"
#include "platform/net/HttpDownloadLimits.h"

#include <QString>
#include <QUrl>

#include <functional>

// Downloads one file with a GET over HttpClient's network access manager, streaming the body to disk: it is
// written to a temporary file beside `destination` and moved onto it in one step once the whole body has arrived
// with a 2xx status, so a failed download leaves the destination as it was and nothing else behind.
// - The address must be one HttpClient allows (https, or http to a loopback host); redirects are followed here,
//   at most HttpClient::kMaxRedirects and only to the same scheme, host and port.
// - `onProgress` gets the fraction received (0 to 1), or -1 while the server reports no total.
// - A status outside 200 to 299 fails with the text "HTTP <status>" (code: the status); a transport failure with
//   its text; a file past `limits.maxBytes` with tooLargeText(); no byte for `limits.stallTimeoutMs` with
//   stalledText(); a download past `limits.deadlineMs` with tooSlowText(); a body shorter than its declared length
//   with HttpClient::brokenOffText(); a redirect loop with HttpClient::tooManyRedirectsText().
// Qt's network thread holds no more than a small read buffer of the body. The result is delivered once, on the
// GUI thread.
namespace HttpFileDownload {

Async<Done> start(const QUrl &url, const QString &destination, std::function<void(double fraction)> onProgress,
                  const HttpDownloadLimits &limits = {});

// The error text of a status outside 200 to 299: "HTTP 404".
QString statusText(int status);
QString tooLargeText(qint64 maxBytes);
QString stalledText(int stallTimeoutMs);
QString tooSlowText(int deadlineMs);

} // namespace HttpFileDownload
