#pragma once

#include "screens/settings/SettingsServices.h"

#include <QGroupBox>
#include <QPointer>
#include <QString>

#include "screens/settings/APIKeySection.h"
class QComboBox;
class QLabel;
class QVBoxLayout;
class SettingsState;

// The "Translation Engine" section of the Advanced tab: the fixed text-recognition engine, the translation-engine
// picker with each engine's key state, the chosen engine's caption and, for a cloud engine, its API-key row. Every
// change is written at once and the orchestrator rebuilds the engine.
class EngineSection : public QGroupBox {
    Q_OBJECT
public:
    EngineSection(const SettingsServices &services, SettingsState &state, QWidget *parent = nullptr);

    // "Cloud · API key required" and its kin, for an engine name (unknown names: the on-device caption, which
    // names `installedLanguages`, the number of languages the installed on-device pairs translate).
    static QString engineCaption(const QString &engineName, int installedLanguages);
    // The languages of the table that an installed on-device pair translates, from the installed modes now.
    static int installedLanguageCount();
    // "Saved (<region>)".
    static QString azureSavedLabel(const QString &region);

    // The key rows' actions. A save gets the key exactly as typed.
    void saveDeepLKey(const QString &key);
    void deleteDeepLKey();
    void saveGoogleKey(const QString &key);
    void deleteGoogleKey();
    void saveAzureKey(const QString &key);
    void deleteAzureKey();

    QComboBox *enginePicker() const { return m_enginePicker; }
    APIKeySection *keyRow() const { return m_keyRow; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onEngineSettingChanged();
    void refreshPicker();
    void rebuildKeyRow();
    void saveKey(const char *account, void (AppSettings::*setFlag)(bool), const QString &key);
    void deleteKey(const char *account, void (AppSettings::*setFlag)(bool));

    SettingsServices m_services;
    SettingsState &m_state;
    QComboBox *m_enginePicker = nullptr;
    QLabel *m_caption = nullptr;
    // The languages the installed packs cover, counted when the section is made and each time it is shown.
    int m_installedLanguages = 0;
    QVBoxLayout *m_keyRowHolder = nullptr;
    QPointer<APIKeySection> m_keyRow;
    QString m_keyRowEngine;
    // The engine the section showed last, for its change observer (set each time it is shown).
    std::optional<QString> m_shownEngine;
};
