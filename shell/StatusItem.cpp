#include "shell/StatusItem.h"

#include "core/settings/UiLanguage.h"
#include "platform/program/ResourceFiles.h"

#include <QApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>

StatusItem::StatusItem(QObject *parent) : QObject(parent), m_menu(new QMenu())
{
    QIcon icon(ResourceFiles::path(QStringLiteral("MenuBarIcon.png")));
    if (icon.isNull())
        icon = QApplication::windowIcon();
    m_trayIcon = new QSystemTrayIcon(icon, this);
    m_trayIcon->setToolTip(QStringLiteral("Quillora"));
    m_trayIcon->setContextMenu(m_menu);
    connect(m_menu, &QMenu::aboutToShow, this, &StatusItem::rebuildMenu);
    // A left click opens the same menu as a right click.
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            m_menu->popup(QCursor::pos());
    });
    rebuildMenu();
}

StatusItem::~StatusItem()
{
    delete m_menu;
}

void StatusItem::show()
{
    m_trayIcon->show();
}

void StatusItem::rebuildMenu()
{
    m_menu->clear();
    m_menu->addAction(localized(QStringLiteral("Quit"), QStringLiteral("종료")), qApp, &QCoreApplication::quit);
}
