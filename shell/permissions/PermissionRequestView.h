#pragma once

#include "windows/card/PopupCard.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;

// The content of a permission panel: the popup's rounded card with a symbol, a headline, an explanation and two
// buttons, "Open System Settings" and "Close". It has no animation and no state of its own.
class PermissionRequestView : public PopupCard {
    Q_OBJECT

public:
    // `icon` names the symbol shown on top ("hand.raised.circle", "rectangle.dashed.badge.record"); it is drawn
    // with the desktop theme's nearest icon.
    PermissionRequestView(std::function<void()> onOpenSettings, std::function<void()> onClose, const QString &title,
                          const QString &description, const QString &icon, QWidget *parent = nullptr);

    QString title() const;
    QString description() const;
    QPushButton *openSettingsButton() const { return m_openButton; }
    QPushButton *closeButton() const { return m_closeButton; }

private:
    std::function<void()> m_onOpenSettings;
    std::function<void()> m_onClose;
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};
