#pragma once

#include "core/async/Async.h"

#include <QByteArray>
#include <QUrl>

// Small JSON requests of the program's own services (usage signals, the update feed). Every answer that has a
// status is handed up as it is, 4xx and 5xx included; transport failures are platform errors with a clear text.
// Only https is used, or plain http to a loopback host; redirects stay on the same origin. Main thread only.
namespace WebRequest {

struct Reply {
    int status = 0;
    QByteArray body;
};

// A transfer that has not finished after this long fails with "The request timed out.".
constexpr int kTimeoutMs = 30000;

bool isAllowedUrl(const QUrl &url);

Async<Reply> get(const QUrl &url, int timeoutMs = kTimeoutMs);
Async<Reply> postJson(const QUrl &url, const QByteArray &json, int timeoutMs = kTimeoutMs);

} // namespace WebRequest
