#include "platform/packagekit/PackageKitInstaller.h"

#include "platform/log/Log.h"
#include "platform/program/ChildEnvironment.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

#include <signal.h>

namespace {

QString pkconPath()
{
    return QStandardPaths::findExecutable(QStringLiteral("pkcon"));
}

} // namespace

PackageKitInstaller::PackageKitInstaller(QObject *parent) : QObject(parent) {}

QString PackageKitInstaller::errorDomain()
{
    return QStringLiteral("PackageKit");
}

QString PackageKitInstaller::timedOutText(const QString &package)
{
    return QStringLiteral("PackageKit did not finish installing %1 in time; the request was cancelled.").arg(package);
}

bool PackageKitInstaller::isAvailable()
{
    return !pkconPath().isEmpty();
}

Async<Done> PackageKitInstaller::install(const QString &package)
{
    Promise<Done> promise;
    const QString program = pkconPath();
    if (program.isEmpty()) {
        promise.reject(PlatformError(errorDomain(), QStringLiteral("PackageKit is not installed."),
                                     kUnavailableCode));
        return promise.future();
    }
    auto *process = new QProcess(this);
    process->setProcessChannelMode(QProcess::MergedChannels);
    ChildEnvironment::apply(*process);
    auto timedOut = std::make_shared<bool>(false);
    auto *deadline = new QTimer(process);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, process, [process, timedOut, package] {
        qCWarning(lcLanguagePack).noquote() << "PackageKit did not finish installing" << package << "in time";
        *timedOut = true;
        // pkcon cancels its transaction on an interrupt; a client that does not end after that is killed.
        if (process->processId() > 0)
            ::kill(pid_t(process->processId()), SIGINT);
        QTimer::singleShot(5000, process, &QProcess::kill);
    });
    connect(process, &QProcess::started, deadline, [deadline, this] { deadline->start(m_timeoutMs); });
    connect(process, &QProcess::finished, this,
            [promise, process, package, timedOut](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        if (*timedOut) {
            promise.reject(PlatformError(errorDomain(), timedOutText(package), kTimedOutCode));
            return;
        }
        const QString output = QString::fromUtf8(process->readAll()).trimmed();
        if (status == QProcess::NormalExit && code == 0) {
            qCInfo(lcLanguagePack).noquote() << "PackageKit installed" << package;
            promise.resolve(Done{});
            return;
        }
        qCWarning(lcLanguagePack).noquote() << "PackageKit could not install" << package << "status" << code;
        const QString last = output.section(QLatin1Char('\n'), -1).trimmed().left(200);
        QString message = QStringLiteral("PackageKit could not install %1 (exit status %2).").arg(package).arg(code);
        if (!last.isEmpty())
            message += QLatin1Char(' ') + last;
        promise.reject(PlatformError(errorDomain(), message, code));
    });
    connect(process, &QProcess::errorOccurred, this, [promise, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        promise.reject(PlatformError(errorDomain(), QStringLiteral("PackageKit could not be started: ") +
                                                        process->errorString(),
                                     kUnavailableCode));
    });
    process->start(program, {QStringLiteral("-p"), QStringLiteral("-y"), QStringLiteral("install"), package});
    process->closeWriteChannel();
    return promise.future();
}
