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
    // The longest time without any transfer before the request fails as timed out.
    int timeoutMs = 30000;
};
