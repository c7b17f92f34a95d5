#pragma once

#include <QString>
#include <QUrl>

// What one update check found.
struct UpdateCheckResult {
    enum class Kind {
        UpdateAvailable, // the feed names a newer version; `version` and `pageUrl` tell which and where
        UpToDate,        // the running version is the feed's or newer
        Failed,          // no answer, or not one we understand; `message` says why
    };
    Kind kind = Kind::Failed;
    QString version;        // the feed's version
    QString currentVersion; // the running program's version
    QUrl pageUrl;           // https only: the page that tells about the release and where to get it
    QString message;
};
