#pragma once

#include "windows/card/PopupCard.h"

#include <QString>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

// The content of a permission panel: the popup's rounded card with a symbol, a headline, an explanation and its
// buttons: "Open Help" (only with an action for it) and "Close". It has no animation and no state of its own.
class PermissionRequestView : public PopupCard {
    Q_OBJECT

public:
    // `icon` names the symbol shown on top ("hand.raised.circle", "rectangle.dashed.badge.record"), drawn from the
    // program's shipped symbols.
    PermissionRequestView(std::function<void()> onOpenSettings, std::function<void()> onClose, const QString &title,
                          const QString &description, const QString &icon, QWidget *parent = nullptr);

    // Lays the content out to fit a card of 360 x `height`: the spacing (16) and then the padding above and
    // below (20) shrink as much as a longer text needs.
    void fitToHeight(int height);

    QString title() const;
    QString description() const;
    // nullptr when the view was made without an action for it.
    QPushButton *openSettingsButton() const { return m_openButton; }
    QPushButton *closeButton() const { return m_closeButton; }

private:
    static constexpr int kPadding = 20;
    static constexpr int kSpacing = 16;
    static constexpr int kMinPadding = 12;
    static constexpr int kMinSpacing = 8;
    int m_fitWidth = 360;
    QVBoxLayout *m_stack = nullptr;
    std::function<void()> m_onOpenSettings;
    std::function<void()> m_onClose;
    QLabel *m_title = nullptr;
    QLabel *m_description = nullptr;
    QPushButton *m_openButton = nullptr;
    QPushButton *m_closeButton = nullptr;
};
