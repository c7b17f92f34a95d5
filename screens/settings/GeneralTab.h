#pragma once

#include "screens/settings/SettingsServices.h"

#include <QIcon>
#include <QWidget>

class DragTriggerRow;
class LanguagePackManager;
class QCheckBox;
class QComboBox;
class QPushButton;
class QToolButton;
class SettingsState;
class ShortcutRecorder;

// The General tab: source and target languages with their pack states and the swap, the three shortcuts with the
// drag-translate trigger, and the interface language, launch at login and the update check. Every change is
// written at once.
class GeneralTab : public QWidget {
    Q_OBJECT
public:
    GeneralTab(const SettingsServices &services, SettingsState &state, LanguagePackManager &packManager,
               QWidget *parent = nullptr);

    void swapLanguages();
    // After a change of the source or target setting while the tab is shown: offers the pack when it can be
    // installed.
    void offerPackDownloadOnSourceChange(const QString &code);
    void offerPackDownloadOnTargetChange(const QString &code);
    // The status icon of one language row; null before the first refresh.
    QIcon languagePackStatusIcon(const QString &code) const;
    void applyLaunchAtLogin(bool enabled);

    QComboBox *sourcePicker() const { return m_sourcePicker; }
    QComboBox *targetPicker() const { return m_targetPicker; }
    QToolButton *swapButton() const { return m_swapButton; }
    ShortcutRecorder *captureRecorder() const { return m_captureRecorder; }
    DragTriggerRow *dragRow() const { return m_dragRow; }
    QComboBox *appLanguagePicker() const { return m_appLanguagePicker; }
    QCheckBox *launchAtLoginToggle() const { return m_launchAtLogin; }
    QPushButton *updateButton() const { return m_updateButton; }

private:
    QWidget *buildTranslationSection();
    QWidget *buildShortcutSection();
    QWidget *buildAppSection();
    void refreshLanguageIcons();
    void selectLanguages();

    SettingsServices m_services;
    SettingsState &m_state;
    LanguagePackManager &m_packManager;
    QComboBox *m_sourcePicker = nullptr;
    QComboBox *m_targetPicker = nullptr;
    QToolButton *m_swapButton = nullptr;
    ShortcutRecorder *m_captureRecorder = nullptr;
    DragTriggerRow *m_dragRow = nullptr;
    QComboBox *m_appLanguagePicker = nullptr;
    QCheckBox *m_launchAtLogin = nullptr;
    QPushButton *m_updateButton = nullptr;
};
