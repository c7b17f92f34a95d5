#pragma once

#include <QtGlobal>

// The bounds of one file download (HttpFileDownload).
struct HttpDownloadLimits {
    // The largest file taken: a longer one, announced or received, ends the download.
    qint64 maxBytes = 64 * 1024 * 1024;
    // No byte for this long ends the download.
    int stallTimeoutMs = 30000;
    // The longest the whole download may take, redirects included, however steadily bytes arrive.
    int deadlineMs = 10 * 60 * 1000;
};
