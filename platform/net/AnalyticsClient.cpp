/*
 * Usage signals are turned into JSON, queued in memory and posted one at a time to the address in
 * the preferences. The static send() forwards to the shared client, sendSignal() queues, and
 * sendNext() starts a request whose completion calls sendNext() again, which drains the queue. An
 * empty or disallowed address turns sending off. Signals that were queued end in signalFinished(),
 * with false when they were dropped or not delivered.
 */
#include "platform/net/AnalyticsClient.h"

#include "platform/log/Log.h"
#include "platform/net/HttpClient.h"
#include "platform/preferences/Preferences.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace {
QPointer<AnalyticsClient> g_shared;
}

void AnalyticsClient::initialize(const QString &appID)
{
    // The first call decides the app ID; later ones change nothing while the client exists. The
    // application object is the parent and deletes the client, after which the QPointer reads as
    // null.
    if (g_shared)
        return;
    g_shared = new AnalyticsClient(appID, QCoreApplication::instance());
}

AnalyticsClient *AnalyticsClient::shared()
{
    return g_shared.data();
}

void AnalyticsClient::send(const QString &signalName, const QMap<QString, QString> &parameters)
{
    // Without a shared client, as before initialize(), the signal is silently discarded.
    if (AnalyticsClient *client = shared())
        client->sendSignal(signalName, parameters);
}

AnalyticsClient::AnalyticsClient(QString appID, QObject *parent) : QObject(parent), m_appID(std::move(appID)) {}

QUrl AnalyticsClient::endpoint()
{
    // The preference is read at each call, so a changed address applies from the next request
    // without a restart.
    const QString text = Preferences::text(QLatin1String(kEndpointKey)).value_or(QString()).trimmed();
    if (text.isEmpty())
        return QUrl();
    const QUrl url(text, QUrl::StrictMode);
    return HttpClient::isAllowedUrl(url) ? url : QUrl();
}

void AnalyticsClient::sendSignal(const QString &signalName, const QMap<QString, QString> &parameters)
{
    // With sending off the signal is not queued, and signalFinished() is not emitted for it.
    if (endpoint().isEmpty())
        return; // sending is off
    QJsonObject params;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it)
        params.insert(it.key(), it.value());
    const QJsonObject body{
        {QStringLiteral("appID"), m_appID},
        {QStringLiteral("signal"), signalName},
        {QStringLiteral("parameters"), params},
        {QStringLiteral("appVersion"), QStringLiteral(QUILLORA_VERSION)},
        {QStringLiteral("timestamp"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs)},
    };
    // The body is built now, so the timestamp tells when the signal was raised, however long it
    // waits.
    m_queue.push_back({signalName, QJsonDocument(body).toJson(QJsonDocument::Compact)});
    // Over the limit the oldest signals go first. Each is removed before signalFinished() is
    // emitted, so a receiver sees the queue already shortened.
    while (int(m_queue.size()) > kQueueLimit) {
        const QString dropped = m_queue.front().name;
        m_queue.pop_front();
        Q_EMIT signalFinished(dropped, false);
    }
    sendNext();
}

void AnalyticsClient::sendNext()
{
    // One request runs at a time. A signal added meanwhile waits for the running request's
    // continuation to call this again.
    if (m_sending || m_queue.empty())
        return;
    const QUrl url = endpoint();
    if (url.isEmpty()) { // turned off meanwhile: what waits is dropped
        while (!m_queue.empty()) {
            const QString dropped = m_queue.front().name;
            m_queue.pop_front();
            Q_EMIT signalFinished(dropped, false);
        }
        return;
    }
    Pending next = std::move(m_queue.front());
    m_queue.pop_front();
    // The flag is set before the request starts, and the signal has already left the queue, so it
    // cannot be sent twice.
    m_sending = true;
    HttpRequest request;
    request.url = url;
    request.method = QByteArrayLiteral("POST");
    request.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    request.body = next.body;
    HttpClient::shared().send(request).then(this, [this, name = next.name](Result<HttpResponse> result) {
        // The flag must be cleared before sendNext() below, which would otherwise return at once
        // and leave the queue waiting.
        m_sending = false;
        // The integer division accepts 200 to 299: 204 / 100 is 2, 404 / 100 is 4. A signal that
        // fails is not queued again.
        const bool delivered = result.ok() && result.value().status / 100 == 2;
        if (!delivered)
            qCDebug(lcNetwork).noquote() << "A usage signal was not delivered:"
                                         << (result.ok() ? QString::number(result.value().status)
                                                         : redacted(lcNetwork(), result.error().localizedDescription()));
        Q_EMIT signalFinished(name, delivered);
        sendNext();
    });
}
