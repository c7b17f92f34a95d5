#pragma once

#include "screens/settings/SettingsServices.h"

#include <QGroupBox>
#include <QString>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;
class SettingsState;
struct InstalledFont;

// The "Popup" section of the Advanced tab: the popup's font size, its font (system, shipped, catalogue and
// imported fonts; "Add Font..."), a one-line preview in the target language, "Remove Font" for a downloaded or
// imported font, and the width rule.
class PopupSection : public QGroupBox {
    Q_OBJECT
public:
    PopupSection(const SettingsServices &services, SettingsState &state, QWidget *parent = nullptr);

    // "13pt": the whole-number part of the size.
    static QString fontSizeText(double size);

    // After every change of popupFontName: asks before a catalogue font that is not installed is downloaded.
    void offerCatalogFontDownloadOnFontChange(const QString &oldValue, const QString &newValue);
    // "Add Font...": the chosen file is imported off the interface thread; the button waits for the import.
    void addFontFromFile();
    void requestRemoveFont(const InstalledFont &font);

    QComboBox *fontMenu() const { return m_fontMenu; }
    QPushButton *removeButton() const { return m_removeButton; }
    QPushButton *addButton() const { return m_addButton; }
    QLabel *preview() const { return m_preview; }
    QSpinBox *sizeStepper() const { return m_sizeStepper; }

private:
    void rebuildFontMenu();
    void selectCurrentFont();
    void refreshPreview();
    void refreshRemoveButton();
    void refreshDownloadIndicator();

    SettingsServices m_services;
    SettingsState &m_state;
    QSpinBox *m_sizeStepper = nullptr;
    QLabel *m_sizeValue = nullptr;
    QComboBox *m_fontMenu = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_preview = nullptr;
    QPushButton *m_removeButton = nullptr;
    QPushButton *m_addButton = nullptr;
    QString m_shownFontName;
};
