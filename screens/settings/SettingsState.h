#pragma once

#include "core/fonts/CatalogFont.h"

#include <QDateTime>
#include <QObject>
#include <QString>

#include <optional>

// What one settings window keeps while it lives: which alert is up and what it is about, the downloads in progress
// and the text of the Azure region field. A new window starts from these values. Each setter notifies only when
// the value changes; `changed` follows every such change, for views that redraw as a whole.
class SettingsState : public QObject {
    Q_OBJECT
public:
    // The login item's state is passed in because it is held outside this object; the remaining
    // fields start from the defaults below.
    explicit SettingsState(bool launchAtLogin, QObject *parent = nullptr);

    bool showDownloadAlert() const { return m_showDownloadAlert; }
    void setShowDownloadAlert(bool show);
    const std::optional<QString> &pendingDownloadCode() const { return m_pendingDownloadCode; }
    void setPendingDownloadCode(const std::optional<QString> &code);
    bool launchAtLogin() const { return m_launchAtLogin; }
    void setLaunchAtLogin(bool on);
    bool isDownloading() const { return m_isDownloading; }
    void setDownloading(bool downloading);
    const std::optional<QDateTime> &downloadStartTime() const { return m_downloadStartTime; }
    void setDownloadStartTime(const std::optional<QDateTime> &time);
    bool showRemoveFontAlert() const { return m_showRemoveFontAlert; }
    void setShowRemoveFontAlert(bool show);
    const std::optional<QString> &fontToRemove() const { return m_fontToRemove; }
    void setFontToRemove(const std::optional<QString> &id);
    bool showFontError() const { return m_showFontError; }
    void setShowFontError(bool show);
    const QString &fontErrorMessage() const { return m_fontErrorMessage; }
    void setFontErrorMessage(const QString &message);
    // Why the import failed, shown under the font-error alert's title; empty for the other font errors.
    const QString &fontErrorDetail() const { return m_fontErrorDetail; }
    void setFontErrorDetail(const QString &detail);
    const QString &previousFontName() const { return m_previousFontName; }
    void setPreviousFontName(const QString &name);
    bool isDownloadingFont() const { return m_isDownloadingFont; }
    void setDownloadingFont(bool downloading);
    bool showFontDownloadConfirm() const { return m_showFontDownloadConfirm; }
    void setShowFontDownloadConfirm(bool show);
    const std::optional<CatalogFont> &pendingCatalogFont() const { return m_pendingCatalogFont; }
    void setPendingCatalogFont(const std::optional<CatalogFont> &font);
    const QString &azureRegionInput() const { return m_azureRegionInput; }
    void setAzureRegionInput(const QString &text);

Q_SIGNALS:
    void changed();
    // Sent when the flag rises and when it falls, so a listener must read the flag to tell which.
    void showDownloadAlertChanged();
    void launchAtLoginChanged();
    void downloadingChanged();
    void showRemoveFontAlertChanged();
    void showFontErrorChanged();
    void downloadingFontChanged();
    void showFontDownloadConfirmChanged();
    void azureRegionInputChanged();

private:
    // Defined in the source file, so it can be instantiated only there, next to the setters that
    // use it.
    template <typename T>
    bool assign(T &field, const T &value);

    bool m_showDownloadAlert = false;
    std::optional<QString> m_pendingDownloadCode;
    bool m_launchAtLogin = false;
    bool m_isDownloading = false;
    std::optional<QDateTime> m_downloadStartTime;
    bool m_showRemoveFontAlert = false;
    std::optional<QString> m_fontToRemove;
    bool m_showFontError = false;
    QString m_fontErrorMessage;
    QString m_fontErrorDetail;
    // The same name the view stores as popup font once the font in use is removed, so a cancelled
    // or failed download has a value to go back to from the start.
    QString m_previousFontName = QStringLiteral("system");
    bool m_isDownloadingFont = false;
    bool m_showFontDownloadConfirm = false;
    std::optional<CatalogFont> m_pendingCatalogFont;
    QString m_azureRegionInput;
};
