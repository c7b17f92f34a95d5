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
    // PackageKit's client is not installed.
    Async<Done> install(const QString &package);

    static QString errorDomain();
    static constexpr int kUnavailableCode = -1;
};
