#pragma once

#include "core/fonts/CatalogFont.h"
#include "screens/settings/SettingsServices.h"

#include <QPointer>
#include <QWidget>

class EngineSection;
class GeneralTab;
class LanguagePackManager;
class LanguagePackOverlay;
class PopupSection;
#include <QMessageBox>
class QTabWidget;
class SettingsState;

// The content of the settings window: the General and Advanced tabs, 480 wide, the window's height following the
// shown tab. Each time it is shown it refreshes the language-pack states and then replaces a chosen cloud engine
// whose key is missing by the on-device engine. It presents the window's four alerts (window-modal) and runs the
// language-pack install with its overlay, the catalogue font download and the removal of a font. Work that outlives
// the window (an install, a download) finishes without it: what it would show is dropped, the settings it must put
// back are still put back.
class SettingsView : public QWidget {
    Q_OBJECT
public:
    explicit SettingsView(SettingsServices services, QWidget *parent = nullptr);
    ~SettingsView() override;

    // The engine a shown window falls back from: the chosen engine when it is a cloud engine whose key flag is
    // false, else nothing.
    static bool needsEngineFallback(const QString &engineName, bool hasDeepLKey, bool hasGoogleKey, bool hasAzureKey);

    void settingsRefreshAndEngineFallback();
    void startSettingsPackDownload();
    void confirmFontRemoval();
    void confirmCatalogFontDownload(const CatalogFont &font);
    void cancelCatalogFontDownload();

    QString languagePackAlertMessage() const;
    QString removeFontAlertMessage() const;
    QString downloadFontAlertMessage() const;

    SettingsState &state() const { return *m_state; }
    LanguagePackManager &packManager() const { return *m_packManager; }
    QTabWidget *tabs() const { return m_tabs; }
    GeneralTab *generalTab() const { return m_general; }
    EngineSection *engineSection() const { return m_engine; }
    PopupSection *popupSection() const { return m_popup; }
    LanguagePackOverlay *overlay() const { return m_overlay; }
    // The alert on screen, if any (for tests).
    QMessageBox *presentedAlert() const { return m_alert; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    enum class Alert { LanguagePack, RemoveFont, FontError, DownloadFont };
    void presentAlert(Alert alert);
    void followShownTab();

    SettingsServices m_services;
    SettingsState *m_state = nullptr;
    LanguagePackManager *m_packManager = nullptr;
    QTabWidget *m_tabs = nullptr;
    GeneralTab *m_general = nullptr;
    EngineSection *m_engine = nullptr;
    PopupSection *m_popup = nullptr;
    LanguagePackOverlay *m_overlay = nullptr;
    QPointer<QMessageBox> m_alert;
};
