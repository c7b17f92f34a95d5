#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QUrl>

#include <deque>

// The usage-analytics client: named signals with string parameters, each POSTed as one JSON object to the
// endpoint in the setting "com.quillora.analyticsEndpoint". Sending is off while that setting is unset or empty
// (or not an https address; plain http only to this computer). Signals go out one at a time, in the order they
// were sent; failures are silent. Nothing identifies the user.
//
// Body: {"appID": "<application identifier>", "signal": "<name>", "parameters": {"<key>": "<value>", ...},
//        "appVersion": "<version>", "timestamp": "<ISO 8601 UTC>"}
class AnalyticsClient : public QObject {
    Q_OBJECT

public:
    static constexpr const char *kEndpointKey = "com.quillora.analyticsEndpoint";
    // Unsent signals kept while the endpoint is slow; the oldest are dropped beyond this.
    static constexpr int kQueueLimit = 100;

    // Configures the program-wide client with the application identifier. Later calls are ignored.
    static void initialize(const QString &appID);
    // The program-wide client, or nullptr before `initialize`.
    static AnalyticsClient *shared();
    // Sends through the program-wide client; dropped before `initialize`.
    static void send(const QString &signalName, const QMap<QString, QString> &parameters = {});

    explicit AnalyticsClient(QString appID, QObject *parent = nullptr);

    void sendSignal(const QString &signalName, const QMap<QString, QString> &parameters = {});
    QString appID() const { return m_appID; }
    // The endpoint as the setting gives it now; empty when sending is off.
    static QUrl endpoint();

Q_SIGNALS:
    // One signal left the queue: delivered (any 2xx answer) or dropped. For tests and diagnostics.
    void signalFinished(const QString &signalName, bool delivered);

private:
    struct Pending {
        QString name;
        QByteArray body;
    };
    void sendNext();

    QString m_appID;
    std::deque<Pending> m_queue;
    bool m_sending = false;
};
