#pragma once

#include <QByteArray>
#include <QList>
#include <QUrl>

#include <utility>

// One HTTP request as HttpClient sends it.
struct HttpRequest {
    QUrl url;
    QByteArray method = QByteArrayLiteral("POST");
    // Sent as given, in this order; a value with a control character refuses the whole request.
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // The longest time the whole request may take, from sending to the answer's last byte.
    int timeoutMs = 30000;
    // The largest answer body held in memory; a longer one fails the request.
    qint64 maxBodyBytes = 4 * 1024 * 1024;
};
