/*
 * Fetches the update feed, judges the answer and hands the result on. `checkForUpdates` sends the
 * request; its reply goes through `evaluateFeed`, or `failed` when there was none, and then to the
 * `checkFinished` signal and the presenter. Whether a check may start is worked out in
 * `refreshAvailability` alone, so it has to run after each change of `m_checking` or of the feed
 * setting.
 */
#include "shell/updates/UpdateController.h"

#include "core/settings/UiLanguage.h"
#include "platform/net/HttpClient.h"
#include "platform/preferences/Preferences.h"
#include "shell/updates/UpdateAnnouncement.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QVersionNumber>

namespace {

UpdateCheckResult failed(const QString &message, const QString &currentVersion)
{
    UpdateCheckResult result;
    result.kind = UpdateCheckResult::Kind::Failed;
    result.currentVersion = currentVersion;
    result.message = message;
    return result;
}

QString invalidFeedMessage()
{
    return localized(QStringLiteral("The update information could not be read."),
                     QStringLiteral("업데이트 정보를 읽을 수 없습니다."));
}

} // namespace

// `m_started` has to be set before the refresh, which would otherwise find checking unavailable. A
// change signal sent from here reaches nobody, so users of the object read `canCheckForUpdates`
// first.
UpdateController::UpdateController(QString currentVersion, QObject *parent)
    : QObject(parent), m_currentVersion(std::move(currentVersion)), m_presenter(&UpdateAnnouncement::present)
{
    m_started = true;
    refreshAvailability();
}

QUrl UpdateController::feedUrl()
{
    const QString text = Preferences::text(QLatin1String(kFeedKey)).value_or(QString()).trimmed();
    if (text.isEmpty())
        return QUrl();
    // StrictMode makes a malformed address invalid instead of repairing it.
    const QUrl url(text, QUrl::StrictMode);
    return HttpClient::isAllowedUrl(url) ? url : QUrl();
}

void UpdateController::refreshAvailability()
{
    setCanCheck(m_started && !m_checking && !feedUrl().isEmpty());
}

void UpdateController::checkForUpdates()
{
    // The setting may have changed since the last refresh, so it is read again before deciding.
    refreshAvailability();
    if (!m_canCheck)
        return;
    // Set before the request goes out: a second call while this one runs finds `m_canCheck` false
    // and returns.
    m_checking = true;
    refreshAvailability();
    HttpRequest request;
    request.url = feedUrl();
    request.method = QByteArrayLiteral("GET");
    request.headers = {{QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")}};
    HttpClient::shared().send(request).then(this, [this](Result<HttpResponse> reply) {
        // Cleared before the signals below, so a listener to either of them can already start the
        // next check.
        m_checking = false;
        const UpdateCheckResult result =
            reply.ok() ? evaluateFeed(reply.value().status, reply.value().body, m_currentVersion)
                       : failed(reply.error().localizedDescription(), m_currentVersion);
        refreshAvailability();
        Q_EMIT checkFinished(result);
        if (m_presenter)
            m_presenter(result);
    });
}

UpdateCheckResult UpdateController::evaluateFeed(int status, const QByteArray &body, const QString &currentVersion)
{
    if (status != 200)
        return failed(localized(QStringLiteral("The update server answered with HTTP status %1."),
                                QStringLiteral("업데이트 서버가 HTTP 상태 %1로 응답했습니다."))
                          .arg(status),
                      currentVersion);
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return failed(invalidFeedMessage(), currentVersion);
    const QJsonObject feed = document.object();
    const QString versionText = feed.value(QStringLiteral("version")).toString().trimmed();
    // `suffix` is where number parsing stopped; it must be the end of the text. "1.2.0-beta" stops
    // at 5 of 10 characters and is refused. A missing or non-string version becomes empty text and
    // a null version, refused too.
    qsizetype suffix = 0;
    const QVersionNumber version = QVersionNumber::fromString(versionText, &suffix);
    const QUrl page(feed.value(QStringLiteral("url")).toString(), QUrl::StrictMode);
    // The page is only ever handed to the browser; an address of another kind (a file, a script) is refused.
    if (version.isNull() || suffix != versionText.size() || !page.isValid() ||
        page.scheme() != QLatin1String("https") || page.host().isEmpty())
        return failed(invalidFeedMessage(), currentVersion);

    UpdateCheckResult result;
    result.version = version.toString();
    result.currentVersion = currentVersion;
    result.pageUrl = page;
    // Versions compare number by number, not as text: 1.10.0 is newer than 1.9.0.
    result.kind = QVersionNumber::compare(version, QVersionNumber::fromString(currentVersion)) > 0
                      ? UpdateCheckResult::Kind::UpdateAvailable
                      : UpdateCheckResult::Kind::UpToDate;
    return result;
}

void UpdateController::setCanCheck(bool canCheck)
{
    if (m_canCheck == canCheck)
        return;
    m_canCheck = canCheck;
    Q_EMIT canCheckForUpdatesChanged(canCheck);
}
