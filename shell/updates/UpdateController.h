#pragma once

#include "shell/updates/UpdateCheckResult.h"

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

// The program's update checker. It reads a small JSON feed from the address in the setting
// "com.quillora.updateFeedURL" (https; plain http only to this computer):
//     {"version": "1.2.0", "url": "https://example.org/quillora/1.2.0"}
// A user-initiated check announces a newer version and offers to open its page in the browser. It never
// downloads or runs anything itself. `canCheckForUpdates` is true while a feed is set and no check is running.
class UpdateController : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)

public:
    static constexpr const char *kFeedKey = "com.quillora.updateFeedURL";

    // Starts the updater at once; `currentVersion` is the running program's version.
    explicit UpdateController(QString currentVersion = QStringLiteral(QUILLORA_VERSION), QObject *parent = nullptr);

    bool canCheckForUpdates() const { return m_canCheck; }
    QString currentVersion() const { return m_currentVersion; }
    // The feed as the setting gives it now; empty when none is set or it is not an allowed address.
    static QUrl feedUrl();

    // The user's check: does nothing unless `canCheckForUpdates`; the result is presented when it is known.
    void checkForUpdates();
    // Reads the feed setting again (after the settings changed it).
    void refreshAvailability();

    // How results are shown; by default a message box (UpdateAnnouncement).
    void setPresenter(std::function<void(const UpdateCheckResult &)> presenter) { m_presenter = std::move(presenter); }

    // Reads a feed answer (pure).
    static UpdateCheckResult evaluateFeed(int status, const QByteArray &body, const QString &currentVersion);

Q_SIGNALS:
    void canCheckForUpdatesChanged(bool canCheck);
    void checkFinished(const UpdateCheckResult &result);

private:
    void setCanCheck(bool canCheck);

    QString m_currentVersion;
    bool m_started = false;
    bool m_checking = false;
    bool m_canCheck = false;
    std::function<void(const UpdateCheckResult &)> m_presenter;
};
