#include "screens/settings/SettingsView.h"

#include "core/fonts/FontCatalog.h"
#include "core/fonts/FontManager.h"
#include "core/languagepacks/LanguagePackError.h"
#include "core/languagepacks/LanguagePackManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SupportedLanguage.h"
#include "core/settings/UiLanguage.h"
#include "core/texts/SecondaryWindowTexts.h"
#include "platform/icons/SymbolIcon.h"
#include "screens/settings/EngineSection.h"
#include "screens/settings/GeneralTab.h"
#include "screens/settings/LanguagePackOverlay.h"
#include "screens/settings/OtherSection.h"
#include "screens/settings/PopupSection.h"
#include "screens/settings/SettingsState.h"
#include "screens/settings/ShownTabWidget.h"

#include <QGridLayout>
#include <QHash>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr int kWidth = 480;
// Width of an empty spacer put into the alert's grid, which keeps the box from getting narrower
// than this.
constexpr int kAlertMinimumWidth = 340;
// Stored in the settings as the provider name, so it is a key and is not localized.
const QString kOnDevice = QStringLiteral("Apple Translation");

} // namespace

SettingsView::SettingsView(SettingsServices services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services))
{
    // Without a query function the login item counts as off; the && keeps an empty function from
    // being called.
    const bool loginItemOn = m_services.launchAtLoginEnabled && m_services.launchAtLoginEnabled();
    m_state = new SettingsState(loginItemOn, this);
    // Created before the tabs, because the General tab takes a reference to it, as it does to the
    // state.
    m_packManager = m_services.makePackManager ? m_services.makePackManager(this) : new LanguagePackManager(this);

    setFixedWidth(kWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Ties the view's size to the layout's hint, so a change in the shown tab's height reaches the
    // view without a resize call here.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_tabs = new ShownTabWidget(this);
    m_tabs->setFixedWidth(kWidth);
    m_tabs->setDocumentMode(false);

    m_general = new GeneralTab(m_services, *m_state, *m_packManager, m_tabs);
    m_tabs->addTab(m_general, symbolIcon(QStringLiteral("gearshape")),
                   localized(QStringLiteral("General"), QStringLiteral("일반")));

    auto *advanced = new QWidget(m_tabs);
    auto *advancedLayout = new QVBoxLayout(advanced);
    m_engine = new EngineSection(m_services, *m_state, advanced);
    m_popup = new PopupSection(m_services, *m_state, advanced);
    advancedLayout->addWidget(m_engine);
    advancedLayout->addWidget(m_popup);
    advancedLayout->addWidget(new OtherSection(*m_services.settings, advanced));
    advancedLayout->addStretch(1);
    m_tabs->addTab(advanced, symbolIcon(QStringLiteral("slider.horizontal.3")),
                   localized(QStringLiteral("Advanced"), QStringLiteral("고급")));
    layout->addWidget(m_tabs);
    connect(m_tabs, &QTabWidget::currentChanged, this, &SettingsView::followShownTab);
    // Adding the first tab already made it current, before the connection above existed, so the
    // first fit is done by hand.
    followShownTab();

    // The overlay is a plain child outside the layout: it covers the tabs, and its geometry has to
    // be set by hand here and in resizeEvent.
    m_overlay = new LanguagePackOverlay(*m_state, this);
    m_overlay->hide();
    connect(m_state, &SettingsState::downloadingChanged, this, [this] {
        m_overlay->setGeometry(rect());
        m_overlay->raise();
        m_overlay->setVisible(m_state->isDownloading());
    });

    // An alert goes up on the next turn after its flag is set, so that every field it reads is set too.
    const auto presentWhenRaised = [this](auto flagChanged, auto isRaised, Alert alert) {
        connect(m_state, flagChanged, this, [this, isRaised, alert] {
            // The signal also comes when the flag is lowered; reading the flag keeps the closing
            // of an alert from opening another.
            if (std::invoke(isRaised, m_state))
                QMetaObject::invokeMethod(this, [this, alert] { presentAlert(alert); }, Qt::QueuedConnection);
        });
    };
    presentWhenRaised(&SettingsState::showDownloadAlertChanged, &SettingsState::showDownloadAlert, Alert::LanguagePack);
    presentWhenRaised(&SettingsState::showRemoveFontAlertChanged, &SettingsState::showRemoveFontAlert,
                      Alert::RemoveFont);
    presentWhenRaised(&SettingsState::showFontErrorChanged, &SettingsState::showFontError, Alert::FontError);
    presentWhenRaised(&SettingsState::showFontDownloadConfirmChanged, &SettingsState::showFontDownloadConfirm,
                      Alert::DownloadFont);
}

SettingsView::~SettingsView() = default;

// Activating the layout first applies the new hint at once; otherwise the window would be fitted
// to the previous tab's height. A view that is itself the window needs no second step.
void SettingsView::followShownTab()
{
    // The view's layout keeps the view at its size hint, which follows the shown tab.
    layout()->activate();
    if (QWidget *top = window(); top != this)
        top->adjustSize();
}

// Matches the stored provider name exactly against the engines that need a key. "DeepL" with
// hasDeepLKey false gives true; "Apple Translation" is in no row and gives false, whatever the
// flags.
bool SettingsView::needsEngineFallback(const QString &engineName, bool hasDeepLKey, bool hasGoogleKey,
                                       bool hasAzureKey)
{
    const struct {
        const char *name;
        bool hasKey;
    } rows[] = {{"DeepL", hasDeepLKey}, {"Google Cloud", hasGoogleKey}, {"Microsoft Azure", hasAzureKey}};
    for (const auto &row : rows) {
        if (engineName == QLatin1String(row.name))
            return !row.hasKey;
    }
    return false;
}

// A spontaneous show comes from the window system, as when a minimized window is restored. Only
// shows made by the program refresh the states.
void SettingsView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        settingsRefreshAndEngineFallback();
}

void SettingsView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
}

// The fallback waits for the refresh but ignores its outcome, so a failed refresh still replaces
// an engine without a key. The keys and the engine name are read when the refresh ends, not when
// it starts. The provider is reloaded after the name is stored, and only if the name was changed.
void SettingsView::settingsRefreshAndEngineFallback()
{
    // Tied to the view: gone with it.
    m_packManager->refreshStatuses().then(this, [this](Result<Done>) {
        AppSettings *settings = m_services.settings;
        if (needsEngineFallback(settings->translationProviderName(), settings->hasDeepLKey(),
                                settings->hasGoogleKey(), settings->hasAzureKey())) {
            settings->setTranslationProviderName(kOnDevice);
            if (m_services.reloadTranslationProvider)
                m_services.reloadTranslationProvider();
        }
    });
}

// Looks the pending code up among the supported languages to get a readable name. No code, or a
// code not in the list, gives an empty string, and the alert then shows its title text alone.
QString SettingsView::languagePackAlertMessage() const
{
    const auto code = m_state->pendingDownloadCode();
    if (!code)
        return QString();
    for (const SupportedLanguage &language : supportedLanguages()) {
        if (language.code == *code)
            return languagePackMissingMessage(language.name);
    }
    return QString();
}

// The name comes from the fonts installed at this moment, so a font that has gone in the meantime
// gives an empty message.
QString SettingsView::removeFontAlertMessage() const
{
    const auto id = m_state->fontToRemove();
    if (!id)
        return QString();
    for (const InstalledFont &font : m_services.fontManager->installedFonts()) {
        if (font.id == *id)
            return removeFontConfirmMessage(font.displayName);
    }
    return QString();
}

QString SettingsView::downloadFontAlertMessage() const
{
    const auto font = m_state->pendingCatalogFont();
    if (!font)
        return QString();
    return downloadFontConfirmMessage(font->name, FontCatalog::sizeText(font->sizeBytes));
}

void SettingsView::presentAlert(Alert alert)
{
    auto *box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::NoIcon);
    box->setTextFormat(Qt::PlainText);
    box->setWindowTitle(QStringLiteral("Quillora"));

    // Each button's action; closing the alert any other way (Escape, the window's close) is its cancel button.
    auto actions = std::make_shared<QHash<QAbstractButton *, std::function<void()>>>();
    std::function<void()> onCancel = [] {};
    void (SettingsState::*lower)(bool) = nullptr;
    QString message;
    const auto button = [&](const QString &english, const QString &korean, QMessageBox::ButtonRole role,
                            std::function<void()> action) {
        QPushButton *b = box->addButton(localized(english, korean), role);
        actions->insert(b, std::move(action));
        return b;
    };

    switch (alert) {
    case Alert::LanguagePack: {
        box->setText(localized(QStringLiteral("Language Pack Not Installed"), QStringLiteral("언어팩 미설치")));
        message = languagePackAlertMessage();
        lower = &SettingsState::setShowDownloadAlert;
        QPushButton *download = button(QStringLiteral("Download"), QStringLiteral("다운로드"), QMessageBox::AcceptRole,
                                       [this] { startSettingsPackDownload(); });
        QPushButton *later = button(QStringLiteral("Later"), QStringLiteral("나중에"), QMessageBox::RejectRole, [] {});
        box->setDefaultButton(download);
        box->setEscapeButton(later);
        break;
    }
    case Alert::RemoveFont: {
        box->setText(localized(QStringLiteral("Remove Font"), QStringLiteral("폰트 삭제")));
        message = removeFontAlertMessage();
        lower = &SettingsState::setShowRemoveFontAlert;
        QPushButton *remove = button(QStringLiteral("Delete"), QStringLiteral("삭제"), QMessageBox::DestructiveRole,
                                     [this] { confirmFontRemoval(); });
        QPushButton *cancel = button(QStringLiteral("Cancel"), QStringLiteral("취소"), QMessageBox::RejectRole, [] {});
        // Return never deletes: Cancel is the default, and the destructive button is no default even with focus
        // (Return then goes to Cancel); it is pressed with the pointer or Space.
        remove->setAutoDefault(false);
        box->setDefaultButton(cancel);
        box->setEscapeButton(cancel);
        break;
    }
    case Alert::FontError: {
        box->setText(m_state->fontErrorMessage());
        message = m_state->fontErrorDetail();
        lower = &SettingsState::setShowFontError;
        // The detail belongs to this alert only: the next font error brings its own or none.
        onCancel = [this] { m_state->setFontErrorDetail(QString()); };
        QPushButton *ok = button(QStringLiteral("OK"), QStringLiteral("확인"), QMessageBox::AcceptRole, onCancel);
        box->setDefaultButton(ok);
        box->setEscapeButton(ok);
        break;
    }
    case Alert::DownloadFont: {
        box->setText(localized(QStringLiteral("Download Font"), QStringLiteral("폰트 다운로드")));
        message = downloadFontAlertMessage();
        lower = &SettingsState::setShowFontDownloadConfirm;
        QPushButton *download =
            button(QStringLiteral("Download"), QStringLiteral("다운로드"), QMessageBox::AcceptRole, [this] {
                if (const auto font = m_state->pendingCatalogFont())
                    confirmCatalogFontDownload(*font);
            });
        onCancel = [this] { cancelCatalogFontDownload(); };
        QPushButton *cancel =
            button(QStringLiteral("Cancel"), QStringLiteral("취소"), QMessageBox::RejectRole, onCancel);
        box->setDefaultButton(download);
        box->setEscapeButton(cancel);
        break;
    }
    }
    if (!message.isEmpty())
        box->setInformativeText(message);
    // Wide enough that a two-line question does not break inside its sentences.
    if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
        grid->addItem(new QSpacerItem(kAlertMinimumWidth, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    connect(box, &QMessageBox::finished, this, [this, box, actions, onCancel, lower](int) {
        // std::invoke, not ->*: GCC 12's vptr check reads the closure as this when a lambda calls through a
        // member pointer.
        std::invoke(lower, m_state, false);
        const auto action = actions->constFind(box->clickedButton());
        if (action != actions->constEnd())
            action.value()();
        else
            onCancel();
    });
    m_alert = box;
    box->open();
}

// Shows the overlay, installs the pack, reads the pack states again and only then hides the
// overlay, so the tabs are not usable with outdated states. A failed install takes the same path,
// or the overlay would stay up for good.
void SettingsView::startSettingsPackDownload()
{
    m_state->setDownloading(true);
    m_state->setDownloadStartTime(QDateTime::currentDateTime());

    // Read now, as the pending code may change while the install runs.
    const QString code = m_state->pendingDownloadCode().value_or(m_services.settings->targetLanguageCode());
    // The pack of a language is one package (the pair's other side comes with it), so the install asks only for
    // the code; the window's state is the context, so a closed window drops the rest.
    QPointer<SettingsState> state = m_state;
    // The refresh below runs in the pack manager's context, not the state's, so both are held by
    // guarded pointers and checked before use.
    QPointer<LanguagePackManager> packs = m_packManager;
    const auto finish = [state, packs] {
        if (!packs)
            return;
        packs->refreshStatuses().then(packs, [state](Result<Done>) {
            if (state)
                state->setDownloading(false);
        });
    };
    m_services.installLanguagePack(*m_packManager, code).then(m_state, [state, finish](Result<Done> outcome) {
        // Failures are not shown, but for a desktop without an installer, where the message names the package the
        // user installs instead.
        if (!outcome && state) {
            const auto *error = outcome.error().as<LanguagePackError>();
            if (error && error->kind() == LanguagePackError::Kind::InstallerMissing) {
                // The font error alert is reused here: it shows the message as its main text and
                // has only an OK button.
                state->setFontErrorMessage(outcome.error().localizedDescription());
                state->setShowFontError(true);
            }
        }
        finish();
    });
}

// Removes the font first, then moves the popup to "system" if it was using that font, so the
// settings do not keep the id of a removed font. Another popup font is left as it is.
void SettingsView::confirmFontRemoval()
{
    const auto id = m_state->fontToRemove();
    if (!id)
        return;
    m_services.fontManager->removeFont(*id);
    if (m_services.settings->popupFontName() == *id)
        m_services.settings->setPopupFontName(QStringLiteral("system"));
}

// Expects previousFontName to hold the font to return to. It is copied when the download starts,
// so later changes to the state do not affect what a failure restores.
void SettingsView::confirmCatalogFontDownload(const CatalogFont &font)
{
    m_state->setDownloadingFont(true);
    QPointer<SettingsState> state = m_state;
    // Kept as a plain pointer by the continuation, so the settings must live as long as a download
    // can run.
    AppSettings *settings = m_services.settings;
    // The font manager outlives the window: a failure puts the previous font back even after the window closed.
    m_services.fontManager->downloadFont(font).then(
        m_services.fontManager, [state, settings, previous = m_state->previousFontName()](Result<Done> outcome) {
            if (!outcome) {
                settings->setPopupFontName(previous);
                if (state) {
                    state->setFontErrorMessage(localized(QStringLiteral("Failed to download font."),
                                                         QStringLiteral("폰트 다운로드에 실패했습니다.")));
                    state->setShowFontError(true);
                }
            }
            if (state) {
                // Runs after success and failure alike, ending the busy state and forgetting the
                // font that was asked for.
                state->setDownloadingFont(false);
                state->setPendingCatalogFont(std::nullopt);
            }
        });
}

// Undoes the choice that led to the question: the popup returns to the font used before, and no
// catalogue font stays pending.
void SettingsView::cancelCatalogFontDownload()
{
    m_services.settings->setPopupFontName(m_state->previousFontName());
    m_state->setPendingCatalogFont(std::nullopt);
}
