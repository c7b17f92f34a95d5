#pragma once

#include "async/Async.h"

#include <QObject>
#include <QString>

// Asks PackageKit to install a distribution package through its console client `pkcon`, found on PATH. The
// package name is one argument of the command; no shell is involved. PackageKit asks the user for permission
// itself.
class PackageKitInstaller : public QObject {
    Q_OBJECT
public:
    explicit PackageKitInstaller(QObject *parent = nullptr);

    static bool isAvailable();

    // Completes when pkcon ends: Done on success, else a PlatformError of errorDomain(); kUnavailableCode when
    // PackageKit's client is not installed, kTimedOutCode when it has not ended within the time bound (an
    // unanswered permission prompt): pkcon is then interrupted, which cancels its request, and killed if it stays.
    Async<Done> install(const QString &package);

    void setTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }

    static QString errorDomain();
    static QString timedOutText(const QString &package);
    static constexpr int kUnavailableCode = -1;
    static constexpr int kTimedOutCode = -2;
    static constexpr int kDefaultTimeoutMs = 10 * 60 * 1000;

private:
    int m_timeoutMs = kDefaultTimeoutMs;
};
