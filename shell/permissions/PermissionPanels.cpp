/*
 * Keeps one slot per permission panel and builds, shows and removes the panel in it. A filled slot
 * makes a further show request do nothing; closing empties the slot, so the next request builds a
 * new panel. The buttons and the window's own close action come back here through callbacks that
 * know their slot.
 */
#include "shell/permissions/PermissionPanels.h"

#include "core/settings/UiLanguage.h"
#include "platform/links/OutsideAddress.h"
#include "platform/preferences/Preferences.h"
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

// The preference is read at each click, so a changed address applies to a panel that is already
// open.
void openAddress(const char *key, const QString &fallback)
{
    OutsideAddress::open(Preferences::text(QLatin1String(key)).value_or(fallback));
}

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

void showPanel(QPointer<PermissionPanel> &slot, const PanelTexts &texts, void (*openAction)())
{
    if (slot)
        return; // the panel that is shown stays as it is
    // Falls back to the first screen when none is primary. With no screen at all the slot stays
    // empty, and a later request tries again.
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen && !QGuiApplication::screens().isEmpty())
        screen = QGuiApplication::screens().first();
    if (!screen)
        return;

    // The callbacks outlive this call, so they keep the slot's address; that is sound because the
    // slots are namespace-level variables that live as long as the program.
    QPointer<PermissionPanel> *slotAddress = &slot;
    auto *view = new PermissionRequestView(openAction, [slotAddress] { closeSlot(*slotAddress); }, texts.title,
                                           texts.description, texts.icon);
    // The same action serves the card's Close button, Escape and the window manager's close.
    auto *panel = new PermissionPanel(view, [slotAddress] { closeSlot(*slotAddress); });
    panel->centerCardOn(QRectF(screen->geometry()).center());
    panel->show();
    panel->raise();
    slot = panel;
}

} // namespace

namespace PermissionPanels {

QString defaultAccessibilitySettingsAddress()
{
    return QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
}

QString defaultScreenRecordingSettingsAddress()
{
    return QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture");
}

void showAccessibilityPermissionPanel()
{
    // The texts are picked when the panel is built, so an open panel keeps its language if the
    // interface language changes.
    showPanel(g_accessibilityPanel,
              {localized(QStringLiteral("Accessibility permission required"), QStringLiteral("손쉬운 사용 권한이 필요합니다")),
               localized(QStringLiteral("Please allow Quillora in System Settings > Privacy & Security > Accessibility."),
                         QStringLiteral("시스템 설정 > 개인 정보 보호 및 보안 > 손쉬운 사용에서 Quillora를 허용해주세요.")),
               QStringLiteral("hand.raised.circle")},
              &openAccessibilityPrivacyPane);
}

void showScreenRecordingPermissionPanel()
{
    showPanel(g_screenRecordingPanel,
              {localized(QStringLiteral("Screen access permission required"), QStringLiteral("화면 접근 권한이 필요합니다")),
               localized(QStringLiteral("Please allow Quillora in System Settings > Privacy & Security > Screen Recording."),
                         QStringLiteral("시스템 설정 > 개인 정보 보호 및 보안 > 화면 기록에서 Quillora를 허용해주세요.")),
               QStringLiteral("rectangle.dashed.badge.record")},
              &openScreenRecordingPrivacyPane);
}

void openAccessibilityPrivacyPane()
{
    openAddress(kAccessibilitySettingsKey, defaultAccessibilitySettingsAddress());
}

void openScreenRecordingPrivacyPane()
{
    openAddress(kScreenRecordingSettingsKey, defaultScreenRecordingSettingsAddress());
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
