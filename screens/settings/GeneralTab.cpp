/*
 * Builds the settings page for languages, shortcuts and app behaviour, and keeps its widgets in
 * step with AppSettings, SettingsState and LanguagePackManager. For languages and launch at login,
 * data runs in a loop: a user's choice is written to the settings or the state, whose change
 * signal then updates the widget, so a change made elsewhere shows up the same way. The language
 * handlers also offer a pack download while the tab is visible, by leaving a code and a flag in
 * SettingsState. Functions in SettingsServices do the outside work, and several are optional and
 * tested before use.
 */
#include "screens/settings/GeneralTab.h"

#include "core/languagepacks/LanguagePackManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/ShortcutNames.h"
#include "core/settings/SupportedLanguage.h"
#include "core/settings/UiLanguage.h"
#include "platform/icons/SymbolIcon.h"
#include "screens/settings/DragTriggerRow.h"
#include "screens/settings/SettingsLook.h"
#include "screens/settings/SettingsState.h"
#include "screens/shortcuts/ShortcutRecorder.h"
#include "windows/pickers/LanguageOptionRow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The source code for automatic detection. It names no language, so it has no pack, and the target
// picker has no row for it.
const QString kAuto = QStringLiteral("auto");

// A label in the secondary colour beside its picker, as one group with one tooltip, against one side.
QWidget *labelledPicker(const QString &title, QComboBox *picker, const QString &help, Qt::Alignment side,
                        QWidget *parent)
{
    auto *group = new QWidget(parent);
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto *label = new QLabel(title, group);
    SettingsLook::setTextColor(label, SettingsLook::secondaryColor(group->palette()));
    picker->setAccessibleName(title);
    // AlignRight puts the free space before the label, AlignLeft after the picker. With the source
    // aligned right and the target left, both stay next to the swap button between them.
    if (side == Qt::AlignRight)
        row->addStretch(1);
    row->addWidget(label);
    row->addWidget(picker);
    if (side == Qt::AlignLeft)
        row->addStretch(1);
    group->setToolTip(help);
    return group;
}

} // namespace

GeneralTab::GeneralTab(const SettingsServices &services, SettingsState &state, LanguagePackManager &packManager,
                       QWidget *parent)
    : QWidget(parent), m_services(services), m_state(state), m_packManager(packManager)
{
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildTranslationSection());
    layout->addWidget(buildShortcutSection());
    layout->addWidget(buildAppSection());
    layout->addStretch(1);
}

QWidget *GeneralTab::buildTranslationSection()
{
    AppSettings *settings = m_services.settings;
    auto *section = new QGroupBox(localized(QStringLiteral("Translation"), QStringLiteral("번역")), this);
    auto *row = new QHBoxLayout(section);
    row->setSpacing(10);

    m_sourcePicker = new QComboBox(section);
    m_sourcePicker->addItem(localized(QStringLiteral("Auto Detect"), QStringLiteral("자동 감지")), kAuto);
    // The separator takes index 1, so the languages start at 2 in this picker and at 0 in the
    // target picker. The same language thus has a different index in each; look it up with
    // findData.
    m_sourcePicker->insertSeparator(1);
    m_targetPicker = new QComboBox(section);
    for (const SupportedLanguage &language : supportedLanguages()) {
        languageOptionRow(m_sourcePicker, language);
        languageOptionRow(m_targetPicker, language);
    }
    // Two rows more than the target list, for the automatic entry and the separator.
    m_sourcePicker->setMaxVisibleItems(22);
    m_targetPicker->setMaxVisibleItems(20);

    QWidget *source = labelledPicker(
        localized(QStringLiteral("Source"), QStringLiteral("원문")), m_sourcePicker,
        localized(QStringLiteral("Language of the text to translate. Auto Detect works for most cases"),
                  QStringLiteral("번역할 텍스트의 언어. 대부분의 경우 자동 감지로 충분합니다")),
        Qt::AlignRight, section);
    QWidget *target = labelledPicker(localized(QStringLiteral("Target"), QStringLiteral("번역")), m_targetPicker,
                                     localized(QStringLiteral("Language to translate into"),
                                               QStringLiteral("번역 결과 언어")),
                                     Qt::AlignLeft, section);

    m_swapButton = new QToolButton(section);
    m_swapButton->setIcon(symbolIcon(QStringLiteral("arrow.left.arrow.right")));
    m_swapButton->setIconSize(QSize(12, 12));
    m_swapButton->setAutoRaise(false);
    const QString swapHelp = localized(QStringLiteral("Swap Languages"), QStringLiteral("언어 교체"));
    m_swapButton->setToolTip(swapHelp);
    m_swapButton->setAccessibleName(swapHelp);

    row->addWidget(source, 1);
    row->addWidget(m_swapButton);
    row->addWidget(target, 1);

    // activated reports only a user's choice, so selecting a row in code does not write the
    // setting back.
    connect(m_sourcePicker, &QComboBox::activated, this, [this](int index) {
        m_services.settings->setSourceLanguageCode(m_sourcePicker->itemData(index).toString());
    });
    connect(m_targetPicker, &QComboBox::activated, this, [this](int index) {
        m_services.settings->setTargetLanguageCode(m_targetPicker->itemData(index).toString());
    });
    connect(m_swapButton, &QToolButton::clicked, this, &GeneralTab::swapLanguages);
    // The offers watch the settings themselves, so a swap counts like a pick.
    connect(settings, &AppSettings::sourceLanguageCodeChanged, this, [this] {
        selectLanguages();
        if (isVisible())
            offerPackDownloadOnSourceChange(m_services.settings->sourceLanguageCode());
    });
    connect(settings, &AppSettings::targetLanguageCodeChanged, this, [this] {
        selectLanguages();
        if (isVisible())
            offerPackDownloadOnTargetChange(m_services.settings->targetLanguageCode());
    });
    connect(&m_packManager, &LanguagePackManager::languageStatusesChanged, this, &GeneralTab::refreshLanguageIcons);
    selectLanguages();
    refreshLanguageIcons();
    return section;
}

QWidget *GeneralTab::buildShortcutSection()
{
    auto *section = new QGroupBox(localized(QStringLiteral("Shortcut"), QStringLiteral("단축키")), this);
    auto *rows = new QVBoxLayout(section);

    // One row: the title, space, the recorder at the trailing edge; the help belongs to the whole row.
    const auto recorderRow = [this, section, rows](const ShortcutName &name, const QString &title,
                                                   const QString &help) {
        auto *row = new QWidget(section);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new QLabel(title, row));
        line->addStretch(1);
        auto *recorder = new ShortcutRecorder(name.name(), *m_services.shortcuts, row);
        recorder->setAccessibleName(title);
        line->addWidget(recorder);
        row->setToolTip(help);
        rows->addWidget(row);
        return recorder;
    };

    m_captureRecorder = recorderRow(
        translateShortcutName(), localized(QStringLiteral("Quillora Shortcut"), QStringLiteral("화면 캡처 번역 단축키")),
        localized(QStringLiteral("Global shortcut to start screen translation. Default: Alt+Shift+E"),
                  QStringLiteral("화면 번역을 시작하는 전역 단축키. 기본값: Alt+Shift+E")));

    // Rows appear in the order they are added, so this stands between the two recorderRow calls to
    // put the trigger in the middle.
    m_dragRow = new DragTriggerRow(*m_services.settings, *m_services.shortcuts, m_services.applyDragTranslateMode,
                                   section);
    rows->addWidget(m_dragRow);

    recorderRow(quickTranslateShortcutName(),
                localized(QStringLiteral("Quick Translate Shortcut"), QStringLiteral("빠른 번역 단축키")),
                localized(QStringLiteral("Open a mini translation panel to type and translate text"),
                          QStringLiteral("텍스트를 입력하여 번역하는 미니 패널을 엽니다")));
    return section;
}

QWidget *GeneralTab::buildAppSection()
{
    AppSettings *settings = m_services.settings;
    auto *section = new QGroupBox(localized(QStringLiteral("App"), QStringLiteral("앱")), this);
    auto *layout = new QVBoxLayout(section);

    auto *languageRow = new QHBoxLayout;
    const QString languageTitle = localized(QStringLiteral("App Language"), QStringLiteral("앱 언어"));
    auto *languageLabel = new QLabel(languageTitle, section);
    m_appLanguagePicker = new QComboBox(section);
    m_appLanguagePicker->setAccessibleName(languageTitle);
    m_appLanguagePicker->addItem(QStringLiteral("English"), QStringLiteral("en"));
    m_appLanguagePicker->addItem(QStringLiteral("한국어"), QStringLiteral("ko"));
    m_appLanguagePicker->setCurrentIndex(m_appLanguagePicker->findData(settings->appLanguage()));
    const QString languageHelp = localized(QStringLiteral("Change the display language of the app interface"),
                                           QStringLiteral("앱 인터페이스의 표시 언어를 변경합니다"));
    languageLabel->setToolTip(languageHelp);
    m_appLanguagePicker->setToolTip(languageHelp);
    languageRow->addWidget(languageLabel);
    languageRow->addStretch(1);
    languageRow->addWidget(m_appLanguagePicker);
    layout->addLayout(languageRow);
    connect(m_appLanguagePicker, &QComboBox::activated, this, [this](int index) {
        m_services.settings->setAppLanguage(m_appLanguagePicker->itemData(index).toString());
    });
    connect(settings, &AppSettings::appLanguageChanged, this, [this] {
        const QSignalBlocker block(m_appLanguagePicker);
        m_appLanguagePicker->setCurrentIndex(m_appLanguagePicker->findData(m_services.settings->appLanguage()));
    });

    m_launchAtLogin = new QCheckBox(localized(QStringLiteral("Launch at Login"), QStringLiteral("로그인 시 열기")),
                                    section);
    m_launchAtLogin->setToolTip(localized(QStringLiteral("Automatically start Quillora when you log in"),
                                          QStringLiteral("로그인 시 Quillora를 자동으로 시작합니다")));
    // Set before toggled is connected, so the starting value is not reported to m_state as if the
    // user had chosen it.
    m_launchAtLogin->setChecked(m_state.launchAtLogin());
    layout->addWidget(m_launchAtLogin);
    connect(m_launchAtLogin, &QCheckBox::toggled, &m_state, &SettingsState::setLaunchAtLogin);
    // The state leads and the checkbox follows, so a change made by code goes the same way as a
    // click. The blocker keeps setChecked from emitting toggled and writing the state a second
    // time.
    connect(&m_state, &SettingsState::launchAtLoginChanged, this, [this] {
        // The value is copied into the queued call, so two quick clicks apply on and then off, in
        // that order, and not the latest value twice. The tab is the call's context object: if it
        // is destroyed first, the pending call is dropped.
        const bool on = m_state.launchAtLogin();
        {
            const QSignalBlocker block(m_launchAtLogin);
            m_launchAtLogin->setChecked(on);
        }
        // Its own untracked task, after the change is drawn.
        QMetaObject::invokeMethod(this, [this, on] { applyLaunchAtLogin(on); }, Qt::QueuedConnection);
    });

    m_updateButton = new QPushButton(localized(QStringLiteral("Check for Updates..."), QStringLiteral("업데이트 확인...")),
                                     section);
    // Push buttons in a QDialog are auto-default, and pressing Enter elsewhere in the dialog could
    // then start an update check.
    m_updateButton->setAutoDefault(false);
    auto *updateRow = new QHBoxLayout;
    updateRow->addWidget(m_updateButton);
    updateRow->addStretch(1);
    layout->addLayout(updateRow);
    // With no canCheckForUpdates function the button stays disabled. This runs once at the start
    // and is also handed to the watcher, if there is one.
    const auto canCheck = [this] {
        m_updateButton->setEnabled(m_services.canCheckForUpdates && m_services.canCheckForUpdates());
    };
    canCheck();
    if (m_services.watchCanCheckForUpdates)
        m_services.watchCanCheckForUpdates(m_updateButton, canCheck);
    connect(m_updateButton, &QPushButton::clicked, this, [this] {
        // Asked again at the click, because the enabled state dates from the last canCheck run and
        // the answer may have changed since.
        if (m_services.canCheckForUpdates && m_services.canCheckForUpdates() && m_services.checkForUpdates)
            m_services.checkForUpdates();
    });
    return section;
}

void GeneralTab::selectLanguages()
{
    const QSignalBlocker blockSource(m_sourcePicker);
    const QSignalBlocker blockTarget(m_targetPicker);
    m_sourcePicker->setCurrentIndex(m_sourcePicker->findData(m_services.settings->sourceLanguageCode()));
    m_targetPicker->setCurrentIndex(m_targetPicker->findData(m_services.settings->targetLanguageCode()));
    // The target picker has no automatic entry, so swapping "auto" into the target would leave
    // that picker with nothing selected. The button is therefore off until a source language is
    // named.
    m_swapButton->setEnabled(m_services.settings->sourceLanguageCode() != kAuto);
}

// The status is optional, and a language without one gets a null icon, which the picker shows as
// no icon. The colours come from the palette at the time of the call, so a row keeps its old
// colour until the next refresh.
QIcon GeneralTab::languagePackStatusIcon(const QString &code) const
{
    const auto status = m_packManager.status(code);
    if (!status)
        return QIcon();
    switch (*status) {
    case LanguagePackManager::LanguageStatus::Installed:
        return symbolIcon(QStringLiteral("checkmark.circle.fill"), SettingsLook::green(palette()));
    case LanguagePackManager::LanguageStatus::Available:
        return symbolIcon(QStringLiteral("arrow.down.circle"), SettingsLook::orange(palette()));
    case LanguagePackManager::LanguageStatus::Unsupported:
        return symbolIcon(QStringLiteral("xmark.circle"), SettingsLook::secondaryColor(palette()));
    }
    return QIcon();
}

void GeneralTab::refreshLanguageIcons()
{
    for (QComboBox *picker : {m_sourcePicker, m_targetPicker}) {
        for (int i = 0; i < picker->count(); ++i) {
            const QString code = picker->itemData(i).toString();
            // The separator has no item data and the automatic entry has no pack, so both are left
            // without a status icon.
            if (!code.isEmpty() && code != kAuto)
                picker->setItemIcon(i, languagePackStatusIcon(code));
        }
    }
}

// Automatic detection leaves nothing to download. Any other source follows the same rule as a
// target.
void GeneralTab::offerPackDownloadOnSourceChange(const QString &code)
{
    if (code == kAuto)
        return;
    offerPackDownloadOnTargetChange(code);
}

void GeneralTab::offerPackDownloadOnTargetChange(const QString &code)
{
    // status returns an optional, and one without a value also differs from Available. Unknown,
    // installed and unsupported languages thus all end here without an offer.
    if (m_packManager.status(code) != LanguagePackManager::LanguageStatus::Available)
        return;
    // The code is stored first, so that whoever reacts to the alert flag already finds it.
    m_state.setPendingDownloadCode(code);
    m_state.setShowDownloadAlert(true);
}

// Both codes are read before either is written; otherwise the second write would copy the first.
// Going from "en" and "ko", both settings hold "ko" after the first write, and the source handler
// can already run in that state. The method relies on selectLanguages keeping the button off while
// the source is "auto".
void GeneralTab::swapLanguages()
{
    const QString source = m_services.settings->sourceLanguageCode();
    const QString target = m_services.settings->targetLanguageCode();
    m_services.settings->setSourceLanguageCode(target);
    m_services.settings->setTargetLanguageCode(source);
}

// Without the service function the choice stays in the state only. After a failure m_state takes
// what launchAtLoginEnabled reports, or false when that function is not set. If the user ticked
// the box and the service still reports off, the corrected state clears the tick through
// launchAtLoginChanged, whose handler also queues another call here with the corrected value.
void GeneralTab::applyLaunchAtLogin(bool enabled)
{
    if (!m_services.setLaunchAtLogin)
        return;
    if (!m_services.setLaunchAtLogin(enabled).ok()) // the error is dropped; the toggle shows the real state
        m_state.setLaunchAtLogin(m_services.launchAtLoginEnabled && m_services.launchAtLoginEnabled());
}
