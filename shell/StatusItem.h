#pragma once

#include <QObject>

class QMenu;
class QSystemTrayIcon;

// The program's item in the desktop's status area (system tray): the "MenuBarIcon" image, the tooltip
// "Quillora", and its menu, whose texts are chosen each time it opens.
class StatusItem : public QObject {
    Q_OBJECT

public:
    explicit StatusItem(QObject *parent = nullptr);
    ~StatusItem() override;

    void show();
    QSystemTrayIcon *trayIcon() const { return m_trayIcon; }
    QMenu *menu() const { return m_menu; }
    // Builds the menu's entries anew.
    void rebuildMenu();

private:
    QSystemTrayIcon *m_trayIcon = nullptr; // child
    QMenu *m_menu = nullptr;               // owned; a menu cannot have a QObject parent that is not a widget
};
