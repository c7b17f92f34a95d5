#include "screens/settings/EngineSection.h"

#include "core/keychain/KeychainStore.h"
#include "core/languagepacks/LanguageAvailability.h"
#include "core/settings/AppSettings.h"
#include "core/settings/UiLanguage.h"
#include "platform/apertium/ApertiumModeTable.h"
#include "platform/icons/SymbolIcon.h"
#include "screens/settings/APIKeySection.h"
#include "screens/settings/SettingsLook.h"
#include "screens/settings/SettingsState.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// These strings are both the stored setting and the picker's item data, so they do not vary with
// the interface language. With a changed spelling, a setting stored earlier would no longer match.
const QString kOnDevice = QStringLiteral("Apple Translation");
const QString kDeepL = QStringLiteral("DeepL");
const QString kGoogle = QStringLiteral("Google Cloud");
const QString kAzure = QStringLiteral("Microsoft Azure");

// rebuildKeyRow takes a cloud name that is neither kDeepL nor kGoogle to be kAzure, so a name
// added here also needs its own branches there.
bool isCloud(const QString &name)
{
    return name == kDeepL || name == kGoogle || name == kAzure;
}

// Spaces and tabs at both ends; line breaks stay.
QString trimSpacesAndTabs(const QString &text)
{
    // For a space, a tab, "eastus" and a space, the size is 9, begin stops at 2 and end at 8, so
    // mid(2, 6) gives "eastus". With blanks only, begin runs up to end and the result is empty,
    // which saveAzureKey takes as no region.
    qsizetype begin = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (begin < end && blank(text.at(begin)))
        ++begin;
    while (end > begin && blank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

EngineSection::EngineSection(const SettingsServices &services, SettingsState &state, QWidget *parent)
    : QGroupBox(localized(QStringLiteral("Translation Engine"), QStringLiteral("번역 엔진")), parent),
      m_services(services), m_state(state)
{
    AppSettings *settings = m_services.settings;
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);

    // The stored names stay those of the settings file ("Apple Vision", "Apple Translation"); the items say which
    // engine does the work on this system.
    auto *ocrPicker = new QComboBox(this);
    ocrPicker->addItem(localized(QStringLiteral("On-device (Tesseract)"), QStringLiteral("온디바이스 (Tesseract)")),
                       QStringLiteral("Apple Vision"));
    ocrPicker->setCurrentIndex(ocrPicker->findData(settings->ocrProviderName()));
    ocrPicker->setEnabled(false);
    const QString ocrHelp = localized(QStringLiteral("Text recognition engine. Tesseract runs on-device"),
                                      QStringLiteral("텍스트 인식 엔진. Tesseract는 온디바이스로 동작합니다"));
    ocrPicker->setToolTip(ocrHelp);
    auto *ocrLabel = new QLabel(localized(QStringLiteral("OCR Engine"), QStringLiteral("OCR 엔진")), this);
    ocrLabel->setToolTip(ocrHelp);
    form->addRow(ocrLabel, ocrPicker);

    m_enginePicker = new QComboBox(this);
    m_enginePicker->setAccessibleName(title());
    m_enginePicker->addItem(
        localized(QStringLiteral("On-device (Apertium)"), QStringLiteral("온디바이스 (Apertium)")), kOnDevice);
    m_enginePicker->addItem(kDeepL, kDeepL);
    m_enginePicker->addItem(kGoogle, kGoogle);
    m_enginePicker->addItem(kAzure, kAzure);
    form->addRow(localized(QStringLiteral("Translation Engine"), QStringLiteral("번역 엔진")), m_enginePicker);
    layout->addLayout(form);

    m_caption = new QLabel(this);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setFont(SettingsLook::captionFont(font()));
    SettingsLook::setTextColor(m_caption, SettingsLook::secondaryColor(palette()));
    layout->addWidget(m_caption);

    m_keyRowHolder = new QVBoxLayout;
    m_keyRowHolder->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_keyRowHolder);

    connect(m_enginePicker, &QComboBox::activated, this, [this](int index) {
        m_services.settings->setTranslationProviderName(m_enginePicker->itemData(index).toString());
    });
    connect(settings, &AppSettings::translationProviderNameChanged, this, &EngineSection::onEngineSettingChanged);
    for (auto signal : {&AppSettings::hasDeepLKeyChanged, &AppSettings::hasGoogleKeyChanged,
                        &AppSettings::hasAzureKeyChanged, &AppSettings::azureRegionChanged}) {
        connect(settings, signal, this, [this] {
            refreshPicker();
            rebuildKeyRow();
        });
    }
    connect(&m_state, &SettingsState::azureRegionInputChanged, this, [this] {
        if (m_keyRow && m_keyRow->regionField() && m_keyRow->regionField()->text() != m_state.azureRegionInput())
            m_keyRow->regionField()->setText(m_state.azureRegionInput());
    });
    m_installedLanguages = installedLanguageCount();
    refreshPicker();
    rebuildKeyRow();
}

int EngineSection::installedLanguageCount()
{
    const QSet<QString> modes = ApertiumModeTable::installedModes(ApertiumModeTable::dataDirectory());
    int count = 0;
    for (const QString &code : ApertiumModeTable::languageCodes()) {
        if (LanguageAvailability::languageStatus(code, modes) == LanguageAvailability::Status::Installed)
            ++count;
    }
    return count;
}

QString EngineSection::engineCaption(const QString &engineName, int installedLanguages)
{
    if (engineName == kDeepL || engineName == kGoogle)
        return localized(QStringLiteral("Cloud · API key required"), QStringLiteral("클라우드 · API 키 필요"));
    if (engineName == kAzure)
        return localized(QStringLiteral("Cloud · API key + region required"),
                         QStringLiteral("클라우드 · API 키 + 리전 필요"));
    if (installedLanguages <= 0)
        return localized(QStringLiteral("On-device · No internet required · No language pack installed · Free"),
                         QStringLiteral("온디바이스 · 인터넷 불필요 · 설치된 언어팩 없음 · 무료"));
    if (installedLanguages == 1)
        return localized(QStringLiteral("On-device · No internet required · 1 language · Free"),
                         QStringLiteral("온디바이스 · 인터넷 불필요 · 1개 언어 · 무료"));
    return localized(QStringLiteral("On-device · No internet required · %1 languages · Free"),
                     QStringLiteral("온디바이스 · 인터넷 불필요 · %1개 언어 · 무료"))
        .arg(installedLanguages);
}

QString EngineSection::azureSavedLabel(const QString &region)
{
    return localized(QStringLiteral("Saved"), QStringLiteral("저장됨")) + QStringLiteral(" (") + region
        + QLatin1Char(')');
}

void EngineSection::showEvent(QShowEvent *event)
{
    QGroupBox::showEvent(event);
    // A pack may have been installed while the section was away.
    m_installedLanguages = installedLanguageCount();
    m_caption->setText(engineCaption(m_services.settings->translationProviderName(), m_installedLanguages));
    // Shown anew: what it shows now is the value its observer compares with.
    m_shownEngine = m_services.settings->translationProviderName();
}

void EngineSection::onEngineSettingChanged()
{
    const QString name = m_services.settings->translationProviderName();
    refreshPicker();
    rebuildKeyRow();
    // The change observer: only while the section is on screen, and only for a value it did not show before.
    if (!isVisible() || !m_shownEngine) {
        if (isVisible())
            m_shownEngine = name;
        return;
    }
    // With "DeepL" shown, storing "Google Cloud" passes this test and reloads; a second signal
    // with "Google Cloud" ends here. The name is noted before the reload, so a signal raised
    // during it compares with the current value.
    if (*m_shownEngine == name)
        return;
    m_shownEngine = name;
    if (m_services.reloadTranslationProvider)
        m_services.reloadTranslationProvider();
}

void EngineSection::refreshPicker()
{
    AppSettings *settings = m_services.settings;
    const QColor green = SettingsLook::green(palette());
    const QColor orange = SettingsLook::orange(palette());
    const bool flags[] = {true, settings->hasDeepLKey(), settings->hasGoogleKey(), settings->hasAzureKey()};
    for (int i = 0; i < 4; ++i) {
        m_enginePicker->setItemIcon(i, flags[i] ? symbolIcon(QStringLiteral("checkmark.circle.fill"), green)
                                                : symbolIcon(QStringLiteral("key"), orange));
    }
    const QString name = settings->translationProviderName();
    m_enginePicker->setCurrentIndex(m_enginePicker->findData(name)); // -1 for a name that is none of the four
    m_caption->setText(engineCaption(name, m_installedLanguages));
}

void EngineSection::rebuildKeyRow()
{
    AppSettings *settings = m_services.settings;
    const QString name = settings->translationProviderName();
    if (!isCloud(name)) {
        // The row's own delete action can lead here, through deleteDeepLKey and the changed engine
        // name, so its callback may still be running. deleteLater keeps the row alive until
        // control is back in the event loop, and hide takes it off the screen at once.
        if (m_keyRow) {
            m_keyRow->hide();
            m_keyRow->deleteLater();
        }
        m_keyRow = nullptr;
        m_keyRowEngine.clear();
        return;
    }
    bool hasKey = false;
    std::optional<QString> savedLabel;
    if (name == kDeepL) {
        hasKey = settings->hasDeepLKey();
    } else if (name == kGoogle) {
        hasKey = settings->hasGoogleKey();
    } else {
        hasKey = settings->hasAzureKey();
        if (const auto region = settings->azureRegion())
            savedLabel = azureSavedLabel(*region);
    }
    if (m_keyRow && m_keyRowEngine == name) {
        m_keyRow->setHasKey(hasKey, savedLabel); // the same row keeps its typed key
        return;
    }
    // A row's callbacks are bound to one engine's methods, so it cannot be handed to another
    // engine and is replaced.
    if (m_keyRow) {
        m_keyRow->hide();
        m_keyRow->deleteLater();
    }

    std::function<void(const QString &)> onSave;
    std::function<void()> onDelete;
    std::optional<APIKeySection::Region> region;
    if (name == kDeepL) {
        onSave = [this](const QString &key) { saveDeepLKey(key); };
        onDelete = [this] { deleteDeepLKey(); };
    } else if (name == kGoogle) {
        onSave = [this](const QString &key) { saveGoogleKey(key); };
        onDelete = [this] { deleteGoogleKey(); };
    } else {
        onSave = [this](const QString &key) { saveAzureKey(key); };
        onDelete = [this] { deleteAzureKey(); };
        // Both functions go through m_state, so the typed region survives a change of row and
        // saveAzureKey can read it without the field.
        region = APIKeySection::Region{[this] { return m_state.azureRegionInput(); },
                                       [this](const QString &text) { m_state.setAzureRegionInput(text); }};
    }
    const auto openUrl = m_services.openUrl;
    // Created without a parent; addWidget below makes it a child of this section, which then owns
    // it.
    m_keyRow = new APIKeySection(hasKey, savedLabel, onSave, onDelete, region, [openUrl] {
        const QUrl url = engineSetupGuideUrl();
        if (url.isValid() && openUrl)
            openUrl(url);
    });
    m_keyRowEngine = name;
    m_keyRowHolder->addWidget(m_keyRow);
}

// setFlag names the AppSettings setter, so one body serves the three cloud engines. The flag turns
// true only after the keychain accepted the key; a failed attempt to replace a key leaves the flag
// as it was.
void EngineSection::saveKey(const char *account, void (AppSettings::*setFlag)(bool), const QString &key)
{
    if (saveKeychainItem(QString::fromLatin1(account), key).ok())
        (m_services.settings->*setFlag)(true);
    // A failed save is neither shown nor logged; the engine is rebuilt all the same.
}

void EngineSection::deleteKey(const char *account, void (AppSettings::*setFlag)(bool))
{
    (void)deleteKeychainItem(QString::fromLatin1(account)); // a failure is dropped
    (m_services.settings->*setFlag)(false);
}

// The engine name stays the same here, so onEngineSettingChanged does not run and the reload must
// be asked for directly.
void EngineSection::saveDeepLKey(const QString &key)
{
    saveKey(deepLKeychainAccount, &AppSettings::setHasDeepLKey, key);
    m_services.reloadTranslationProvider();
}

void EngineSection::saveGoogleKey(const QString &key)
{
    saveKey(googleKeychainAccount, &AppSettings::setHasGoogleKey, key);
    m_services.reloadTranslationProvider();
}

void EngineSection::saveAzureKey(const QString &key)
{
    saveKey(azureKeychainAccount, &AppSettings::setHasAzureKey, key);
    // A blank field stores nullopt, and the row then gets no saved label. The input is cleared
    // only after it has been read.
    const QString region = trimSpacesAndTabs(m_state.azureRegionInput());
    m_services.settings->setAzureRegion(region.isEmpty() ? std::nullopt : std::optional<QString>(region));
    m_state.setAzureRegionInput(QString());
    m_services.reloadTranslationProvider();
}

// Goes back to the on-device engine before the reload, which then finds a setting that needs no
// key. The direct call also works while the section is hidden, when onEngineSettingChanged would
// skip the reload.
void EngineSection::deleteDeepLKey()
{
    deleteKey(deepLKeychainAccount, &AppSettings::setHasDeepLKey);
    m_services.settings->setTranslationProviderName(kOnDevice);
    m_services.reloadTranslationProvider();
}

void EngineSection::deleteGoogleKey()
{
    deleteKey(googleKeychainAccount, &AppSettings::setHasGoogleKey);
    m_services.settings->setTranslationProviderName(kOnDevice);
    m_services.reloadTranslationProvider();
}

void EngineSection::deleteAzureKey()
{
    deleteKey(azureKeychainAccount, &AppSettings::setHasAzureKey);
    // The saved region and the typed one both go with the key, so neither turns up again beside
    // the next key.
    m_services.settings->setAzureRegion(std::nullopt);
    m_state.setAzureRegionInput(QString());
    m_services.settings->setTranslationProviderName(kOnDevice);
    m_services.reloadTranslationProvider();
}
