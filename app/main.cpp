// The quillora program: a tray application without a main window.
#include "core/settings/UiLanguage.h"
#include "platform/log/Log.h"
#include "platform/program/InstanceChannel.h"
#include "platform/program/ProcessMemory.h"
#include "platform/program/ResourceFiles.h"
#include "platform/program/SingleInstanceLock.h"
#include "platform/program/TerminationSignals.h"
#include "platform/recognition/OpenMpThreadLimit.h"
#include "platform/x11/X11Session.h"
#include "shell/AppDelegate.h"
#include "shell/AppOrchestrator.h"
#include "shell/StatusItem.h"

#include <QApplication>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    OpenMpThreadLimit::ensureSingleThread(argv);

    // Without an X display the toolkit would abort with a hint about reinstalling: say what is missing instead.
    if (const std::optional<QString> reason = X11Session::unavailableReason()) {
        const QString message = localized(QStringLiteral("Quillora needs an X11 session: %1."),
                                          QStringLiteral("Quillora는 X11 세션이 필요합니다: %1."))
                                    .arg(*reason);
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillora"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLORA_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("quillora"));
    QApplication::setQuitOnLastWindowClosed(false);

    // A second copy would fight the first over every shortcut and write the same history.
    SingleInstanceLock instanceLock;
    switch (instanceLock.tryLock()) {
    case SingleInstanceLock::Outcome::Acquired:
        break;
    case SingleInstanceLock::Outcome::HeldElsewhere: {
        const QString pid = instanceLock.holderPid() > 0 ? QString::number(instanceLock.holderPid()) : QStringLiteral("?");
        const QString message =
            localized(QStringLiteral("Quillora is already running (process %1). Only one copy can run at a time."),
                      QStringLiteral("Quillora가 이미 실행 중입니다(프로세스 %1). 한 번에 하나만 실행할 수 있습니다."))
                .arg(pid);
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
        // Started from a launcher nobody reads that: the running copy says it in its tray.
        InstanceChannel().knock();
        return 1;
    }
    case SingleInstanceLock::Outcome::Unavailable:
        qCWarning(lcApp).noquote() << "The single-instance lock cannot be made at" << instanceLock.path()
                                   << "- running without it.";
        break;
    }

    // The windows' icon (the about window shows it): the installed theme icon, else the one shipped beside us.
    // Looking it up in the icon theme takes a few milliseconds, so it comes after the tray icon is up, unless the
    // tray icon has no image of its own and takes this one.
    const auto setWindowIcon = [] {
        QApplication::setWindowIcon(
            QIcon::fromTheme(QStringLiteral("quillora"), QIcon(ResourceFiles::path(QStringLiteral("quillora.png")))));
    };
    const bool trayTakesWindowIcon = ResourceFiles::path(QStringLiteral("MenuBarIcon.png")).isEmpty();
    if (trayTakesWindowIcon)
        setWindowIcon();
    StatusItem statusItem;
    statusItem.show();
    if (!trayTakesWindowIcon)
        setWindowIcon();
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        qCWarning(lcApp).noquote() << "No system tray is running: Quillora's icon appears once one starts; "
                                      "its shortcuts work meanwhile.";

    InstanceChannel instances;
    if (instanceLock.isHeld())
        instances.listen();
    QObject::connect(&instances, &InstanceChannel::knocked, &statusItem, [&statusItem] {
        qCInfo(lcApp) << "A second start was refused; the tray says Quillora is already running.";
        statusItem.trayIcon()->showMessage(QStringLiteral("Quillora"),
                                           localized(QStringLiteral("Quillora is already running."),
                                                     QStringLiteral("Quillora가 이미 실행 중입니다.")),
                                           QSystemTrayIcon::Information, 4000);
    });

    // SIGTERM and SIGINT end the program as its "Quit" command does.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &app, [](const QString &name) {
        qCInfo(lcApp).noquote() << "Quitting on" << name;
        QCoreApplication::quit();
    });

    AppDelegate delegate(QStringLiteral(QUILLORA_ANALYTICS_APP_ID));
    // The menu's commands and history follow the orchestrator once the launch has made it.
    QObject::connect(&delegate, &AppDelegate::launchFinished, &statusItem,
                     [&statusItem] { statusItem.setOrchestrator(&AppOrchestrator::shared()); });
    // What the launch allocated and freed again goes back to the system before the program idles.
    QObject::connect(&delegate, &AppDelegate::launchFinished, &app,
                     [] { QTimer::singleShot(0, [] { ProcessMemory::releaseFreedMemory(); }); });
    QTimer::singleShot(0, &delegate, &AppDelegate::finishLaunching);
    return app.exec();
}
