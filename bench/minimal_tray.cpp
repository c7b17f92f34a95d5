// The reference for the start-up benchmark: the smallest Qt Widgets tray program (an icon and a menu with Quit).
#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QMenu menu;
    menu.addAction(QStringLiteral("Quit"), &app, &QCoreApplication::quit);
    QSystemTrayIcon tray(QIcon(QStringLiteral(QUILLORA_SOURCE_DIR "/resources/MenuBarIcon.png")));
    tray.setToolTip(QStringLiteral("minimal"));
    tray.setContextMenu(&menu);
    tray.show();
    return app.exec();
}
