#include "shell/permissions/PermissionPanels.h"

#include "core/settings/ProductPages.h"
#include "core/settings/UiLanguage.h"
#include "shell/permissions/PermissionPanel.h"
#include "shell/permissions/PermissionRequestView.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>

namespace {

// Guarded pointers, so a panel destroyed by other means leaves its slot empty and can be shown
// again.
QPointer<PermissionPanel> g_accessibilityPanel;
QPointer<PermissionPanel> g_screenRecordingPanel;

struct PanelTexts {
    QString title;
    QString description;
    QString icon;
};

void closeSlot(QPointer<PermissionPanel> &slot)
{
    // The slot is emptied before the panel is hidden, so a repeated close finds nothing to do.
    // Deletion is deferred because this runs from the panel's own button, key or close handler.
    QPointer<PermissionPanel> panel = slot;
    slot.clear();
    if (panel) {
        panel->hide();
        panel->deleteLater();
    }
}

void showPanel(QPointer<PermissionPanel> &slot, const PanelTexts &texts, const char *helpKey, void (*openAction)())
{
    if (slot)
        return; // the panel that is shown stays as it is
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().first();
    if (!screen)
        return;

    QPointer<PermissionPanel> *slotAddress = &slot;
    // The help button only when its setting holds an address that opens.
    std::function<void()> open;
    if (ProductPages::helpPage(helpKey))
        open = openAction;
    auto *view = new PermissionRequestView(open, [slotAddress] { closeSlot(*slotAddress); }, texts.title,
                                           texts.description, texts.icon);
    auto *panel = new PermissionPanel(view, [slotAddress] { closeSlot(*slotAddress); });
    panel->centerCardOn(QRectF(screen->geometry()).center());
    panel->show();
    panel->raise();
    slot = panel;
}

} // namespace

namespace PermissionPanels {

void showAccessibilityPermissionPanel()
{
    showPanel(g_accessibilityPanel,
              {localized(QStringLiteral("Accessibility permission required"), QStringLiteral("손쉬운 사용 권한이 필요합니다")),
               localized(QStringLiteral("Reading the selected text needs an X11 session. Under Wayland, choose the "
                                        "X11 session at the login screen."),
                         QStringLiteral("선택한 텍스트를 읽으려면 X11 세션이 필요합니다. Wayland에서는 로그인 화면에서 "
                                        "X11 세션을 선택하세요.")),
               QStringLiteral("hand.raised.circle")},
              kAccessibilitySettingsKey, &openAccessibilityPrivacyPane);
}

void showScreenRecordingPermissionPanel()
{
    showPanel(g_screenRecordingPanel,
              {localized(QStringLiteral("Screen access permission required"), QStringLiteral("화면 접근 권한이 필요합니다")),
               localized(QStringLiteral("Screen capture needs an X11 session. Under Wayland, choose the X11 "
                                        "session at the login screen."),
                         QStringLiteral("화면 캡처에는 X11 세션이 필요합니다. Wayland에서는 로그인 화면에서 X11 세션을 "
                                        "선택하세요.")),
               QStringLiteral("rectangle.dashed.badge.record")},
              kScreenRecordingSettingsKey, &openScreenRecordingPrivacyPane);
}

void openAccessibilityPrivacyPane()
{
    ProductPages::openHelpPage(kAccessibilitySettingsKey);
}

void openScreenRecordingPrivacyPane()
{
    ProductPages::openHelpPage(kScreenRecordingSettingsKey);
}

// Null from the moment of closing, even while the old panel still waits for its deletion.
PermissionPanel *accessibilityPermissionPanel()
{
    return g_accessibilityPanel.data();
}

PermissionPanel *screenRecordingPermissionPanel()
{
    return g_screenRecordingPanel.data();
}

} // namespace PermissionPanels
