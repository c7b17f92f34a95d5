#pragma once

#include <QByteArray>

// An answer that has an HTTP status, whatever the status: a 403 or a 500 is an answer like a 200.
struct HttpResponse {
    int status = 0;
    QByteArray body;
};
