#include "screens/settings/PopupSection.h"

#include "core/fonts/FontManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/UiLanguage.h"
#include "core/texts/SecondaryWindowTexts.h"
#include "platform/icons/SymbolIcon.h"
#include "screens/settings/CaptionedToggle.h"
#include "screens/settings/PopupFontMenu.h"
#include "screens/settings/SettingsLook.h"
#include "screens/settings/SettingsState.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QLineEdit>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

constexpr int kMinimumSize = AppSettings::kMinimumPopupFontSize;
constexpr int kMaximumSize = AppSettings::kMaximumPopupFontSize;
constexpr int kMenuMaximumWidth = 200;
constexpr int kProgressWidth = 60;

// The preview: one line at the popup's size, cut at its end, on the control background in a rounded box.
class FontPreview : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Replaces the label's own painting, since QLabel does not shorten text that is too wide. The
    // text is measured with the same font it is drawn in, so the ellipsis falls inside the
    // margins.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Base));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
        const QRect area = contentsRect();
        painter.setPen(palette().color(QPalette::Text));
        painter.setFont(font());
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, area.width()));
    }
};

// A stepper: the spin box's arrows only; the value is the label beside it.
class FontSizeStepper : public QSpinBox {
public:
    explicit FontSizeStepper(QWidget *parent) : QSpinBox(parent)
    {
        // The editor is hidden because the value is shown by a separate label, which can also show
        // sizes outside the stepper's range.
        lineEdit()->hide();
        lineEdit()->setFocusPolicy(Qt::NoFocus);
        setFocusPolicy(Qt::TabFocus);
    }
    // The width comes from the style's up-button rectangle plus 6 pixels, leaving out the room a
    // spin box normally keeps for its digits. The height stays that of an ordinary spin box.
    QSize sizeHint() const override
    {
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        const QRect up = style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, this);
        return {up.width() + 6, QSpinBox::sizeHint().height()};
    }
    QSize minimumSizeHint() const override { return sizeHint(); }
};

// The result points into the list passed in, so it may be used only while that list exists and is
// unchanged. An unknown id gives null.
const InstalledFont *installedFont(const QList<InstalledFont> &fonts, const QString &id)
{
    for (const InstalledFont &font : fonts) {
        if (font.id == id)
            return &font;
    }
    return nullptr;
}

} // namespace

PopupSection::PopupSection(const SettingsServices &services, SettingsState &state, QWidget *parent)
    : QGroupBox(localized(QStringLiteral("Popup"), QStringLiteral("팝업")), parent), m_services(services),
      m_state(state)
{
    AppSettings *settings = m_services.settings;
    FontManager *fonts = m_services.fontManager;
    auto *layout = new QVBoxLayout(this);

    // Font size: title, space, the value, the stepper.
    auto *sizeRow = new QHBoxLayout;
    auto *sizeTitle = new QLabel(localized(QStringLiteral("Popup Font Size"), QStringLiteral("팝업 글자 크기")), this);
    m_sizeValue = new QLabel(this);
    SettingsLook::setTextColor(m_sizeValue, SettingsLook::secondaryColor(palette()));
    m_sizeStepper = new FontSizeStepper(this);
    m_sizeStepper->setRange(kMinimumSize, kMaximumSize);
    m_sizeStepper->setSingleStep(1);
    m_sizeStepper->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    m_sizeStepper->setAccessibleName(sizeTitle->text());
    const QString sizeHelp = localized(QStringLiteral("Adjust the text size of translation popup."),
                                       QStringLiteral("번역 팝업의 글자 크기를 조절합니다."));
    for (QWidget *w : std::initializer_list<QWidget *>{sizeTitle, m_sizeValue, m_sizeStepper})
        w->setToolTip(sizeHelp);
    sizeRow->addWidget(sizeTitle);
    sizeRow->addStretch(1);
    sizeRow->addWidget(m_sizeValue);
    sizeRow->addWidget(m_sizeStepper);
    layout->addLayout(sizeRow);
    connect(m_sizeStepper, &QSpinBox::valueChanged, this, [this](int value) {
        if (double(value) != m_services.settings->popupFontSize())
            m_services.settings->setPopupFontSize(value);
    });

    // Font: title, space, the download indicator, the menu, "Add Font...".
    auto *fontRowWidget = new QWidget(this);
    fontRowWidget->setToolTip(localized(QStringLiteral("Change the font of translation popup text."),
                                        QStringLiteral("번역 팝업의 텍스트 폰트를 변경합니다.")));
    auto *fontRow = new QHBoxLayout(fontRowWidget);
    fontRow->setContentsMargins(0, 0, 0, 0);
    const QString fontTitle = localized(QStringLiteral("Popup Font"), QStringLiteral("팝업 폰트"));
    fontRow->addWidget(new QLabel(fontTitle, fontRowWidget));
    fontRow->addStretch(1);
    m_progress = new QProgressBar(fontRowWidget);
    m_progress->setRange(0, 1000);
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(kProgressWidth);
    m_progress->setMaximumHeight(8);
    fontRow->addWidget(m_progress);
    fontRow->addSpacing(4);
    m_fontMenu = new QComboBox(fontRowWidget);
    m_fontMenu->setAccessibleName(fontTitle);
    m_fontMenu->setMaximumWidth(kMenuMaximumWidth);
    m_fontMenu->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_fontMenu->setMinimumContentsLength(10);
    fontRow->addWidget(m_fontMenu);
    const QString importHelp = localized(QStringLiteral("Select a .ttf or .otf font file to use in translation popups."),
                                         QStringLiteral("번역 팝업에 사용할 .ttf 또는 .otf 폰트 파일을 선택하세요."));
    m_addButton = new QPushButton(localized(QStringLiteral("Add Font..."), QStringLiteral("폰트 추가...")),
                                  fontRowWidget);
    m_addButton->setToolTip(importHelp);
    m_addButton->setAutoDefault(false);
    fontRow->addWidget(m_addButton);
    layout->addWidget(fontRowWidget);
    connect(m_addButton, &QPushButton::clicked, this, &PopupSection::addFontFromFile);
    // Only the user's pick writes the setting: a rebuild of the menu never does.
    connect(m_fontMenu, &QComboBox::activated, this, [this](int index) {
        const QString tag = m_fontMenu->itemData(index).toString();
        if (!tag.isEmpty())
            m_services.settings->setPopupFontName(tag);
    });

    // Preview.
    m_preview = new FontPreview(this);
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setContentsMargins(8, 4, 8, 4);
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_preview->setAccessibleName(localized(QStringLiteral("Font Preview"), QStringLiteral("폰트 미리보기")));
    layout->addWidget(m_preview);

    // Remove Font.
    const QString removeText = localized(QStringLiteral("Remove Font"), QStringLiteral("폰트 삭제"));
    m_removeButton = new QPushButton(removeText, this);
    m_removeButton->setFlat(true);
    m_removeButton->setAutoDefault(false);
    m_removeButton->setToolTip(removeText);
    m_removeButton->setFont(SettingsLook::captionFont(font()));
    const QColor red = SettingsLook::red(palette());
    m_removeButton->setIcon(symbolIcon(QStringLiteral("trash"), red));
    SettingsLook::setTextColor(m_removeButton, red);
    auto *removeRow = new QHBoxLayout;
    removeRow->addWidget(m_removeButton);
    removeRow->addStretch(1);
    layout->addLayout(removeRow);
    connect(m_removeButton, &QPushButton::clicked, this, [this] {
        const QString id = m_services.settings->popupFontName();
        if (const InstalledFont *font = installedFont(m_services.fontManager->installedFonts(), id))
            requestRemoveFont(*font);
    });

    // Width rule.
    auto *width = new CaptionedToggle(
        localized(QStringLiteral("Fit Popup to Selection"), QStringLiteral("팝업 너비 맞춤")),
        localized(QStringLiteral("Matches popup width to captured area when enabled."),
                  QStringLiteral("활성화 시 캡처 영역에 팝업 너비를 맞춥니다.")),
        this);
    width->setToolTip(localized(QStringLiteral("Match the translation popup width to the captured selection area."),
                                QStringLiteral("번역 팝업의 너비를 캡처한 선택 영역에 맞춥니다.")));
    width->toggle()->setChecked(settings->matchPopupWidthToSelection());
    connect(width->toggle(), &QCheckBox::toggled, this,
            [this](bool on) { m_services.settings->setMatchPopupWidthToSelection(on); });
    connect(settings, &AppSettings::matchPopupWidthToSelectionChanged, width, [this, width] {
        const QSignalBlocker block(width->toggle());
        width->toggle()->setChecked(m_services.settings->matchPopupWidthToSelection());
    });
    layout->addWidget(width);

    // What the rows follow.
    m_shownFontName = settings->popupFontName();
    connect(settings, &AppSettings::popupFontSizeChanged, this, [this] {
        const double size = m_services.settings->popupFontSize();
        m_sizeValue->setText(fontSizeText(size));
        const QSignalBlocker block(m_sizeStepper);
        m_sizeStepper->setValue(int(std::clamp(size, double(kMinimumSize), double(kMaximumSize))));
        refreshPreview();
    });
    connect(settings, &AppSettings::popupFontNameChanged, this, [this] {
        const QString oldValue = m_shownFontName;
        m_shownFontName = m_services.settings->popupFontName();
        selectCurrentFont();
        refreshPreview();
        refreshRemoveButton();
        if (oldValue != m_shownFontName && isVisible())
            offerCatalogFontDownloadOnFontChange(oldValue, m_shownFontName);
    });
    connect(settings, &AppSettings::targetLanguageCodeChanged, this, &PopupSection::refreshPreview);
    connect(fonts, &FontManager::installedFontsChanged, this, [this] {
        rebuildFontMenu();
        refreshPreview();
        refreshRemoveButton();
    });
    connect(fonts, &FontManager::catalogFontsChanged, this, &PopupSection::rebuildFontMenu);
    connect(fonts, &FontManager::downloadProgressChanged, this, &PopupSection::refreshDownloadIndicator);
    connect(&m_state, &SettingsState::downloadingFontChanged, this, [this] {
        m_fontMenu->setEnabled(!m_state.isDownloadingFont());
        refreshDownloadIndicator();
    });

    const double size = settings->popupFontSize();
    m_sizeValue->setText(fontSizeText(size));
    {
        const QSignalBlocker block(m_sizeStepper);
        m_sizeStepper->setValue(int(std::clamp(size, double(kMinimumSize), double(kMaximumSize))));
    }
    m_fontMenu->setEnabled(!m_state.isDownloadingFont());
    rebuildFontMenu();
    refreshPreview();
    refreshRemoveButton();
    refreshDownloadIndicator();
}

QString PopupSection::fontSizeText(double size)
{
    // Truncated towards zero; a value no 64-bit integer holds reads as the stepper's range allows.
    double whole = std::trunc(size);
    // Infinity and NaN cannot be converted to an integer: NaN becomes 13, positive infinity 20 and
    // negative infinity 11. A finite size is not held to that range, so 24.7 gives "24pt".
    if (!std::isfinite(whole))
        whole = std::isnan(whole) ? 13.0 : (whole > 0 ? double(kMaximumSize) : double(kMinimumSize));
    // Just under 2^63, about 9.223e18, so the cast to qint64 below cannot overflow.
    constexpr double kLimit = 9.2e18;
    whole = std::clamp(whole, -kLimit, kLimit);
    return QString::number(qint64(whole)) + QStringLiteral("pt");
}

void PopupSection::rebuildFontMenu()
{
    // Refilling changes the current index several times; listeners hear none of it, and the
    // selection is restored at the end from the setting.
    const QSignalBlocker block(m_fontMenu);
    fillPopupFontMenu(m_fontMenu,
                      popupFontMenuContent(m_services.fontManager->installedFonts(),
                                           m_services.fontManager->catalogFonts()));
    selectCurrentFont();
}

void PopupSection::selectCurrentFont()
{
    const QSignalBlocker block(m_fontMenu);
    // If no row carries the stored name, findData() returns -1 and the menu shows no selection
    // instead of a wrong one.
    m_fontMenu->setCurrentIndex(m_fontMenu->findData(m_services.settings->popupFontName()));
}

// Uses the stored size, not the stepper's clamped one. The full sample goes into the tooltip
// because the painted line may be cut.
void PopupSection::refreshPreview()
{
    const QFont font = m_services.fontManager->popupFont(m_services.settings->popupFontSize());
    m_preview->setFont(font);
    const QString text = fontPreviewSampleText(m_services.settings->targetLanguageCode());
    m_preview->setToolTip(text);
    m_preview->setText(text);
}

// The button shows only for a font that is found in the installed list and is not bundled. The
// system font, and a catalogue font not yet installed, therefore hide it.
void PopupSection::refreshRemoveButton()
{
    const QString id = m_services.settings->popupFontName();
    const InstalledFont *font =
        id == QLatin1String("system") ? nullptr : installedFont(m_services.fontManager->installedFonts(), id);
    m_removeButton->setVisible(font && font->source != FontSource::Bundled);
}

void PopupSection::refreshDownloadIndicator()
{
    const bool downloading = m_state.isDownloadingFont();
    m_progress->setVisible(downloading);
    if (!downloading)
        return;
    const double progress = m_services.fontManager->downloadProgress();
    // A negative value means the amount is unknown, and an empty range makes the bar animate
    // without a position.
    if (progress < 0) {
        m_progress->setRange(0, 0); // busy
    } else {
        // The range is set again before the value because the busy state may have left it at 0 to
        // 0. A progress of 0.25 then becomes 250.
        m_progress->setRange(0, 1000);
        m_progress->setValue(int(std::clamp(progress, 0.0, 1.0) * 1000));
    }
}

// Goes on only when the new name belongs to a catalogue font that still has to be fetched. The
// system font, an installed font, a running download or an id absent from the catalogue all end it
// without a question.
void PopupSection::offerCatalogFontDownloadOnFontChange(const QString &oldValue, const QString &newValue)
{
    if (m_state.isDownloadingFont() || newValue == QLatin1String("system"))
        return;
    if (installedFont(m_services.fontManager->installedFonts(), newValue))
        return;
    for (const CatalogFont &font : m_services.fontManager->catalogFonts()) {
        if (font.id == newValue) {
            // The old name and the font are stored before the flag is raised, so code reacting to
            // the flag finds both in place.
            m_state.setPreviousFontName(oldValue);
            m_state.setPendingCatalogFont(font);
            m_state.setShowFontDownloadConfirm(true);
            return;
        }
    }
}

void PopupSection::addFontFromFile()
{
    const QString message = localized(QStringLiteral("Select a .ttf or .otf font file to use in translation popups."),
                                      QStringLiteral("번역 팝업에 사용할 .ttf 또는 .otf 폰트 파일을 선택하세요."));
    const QString chosen = m_services.chooseFontFile ? m_services.chooseFontFile(window(), message) : QString();
    if (chosen.isEmpty())
        return;
    // One import at a time; the window stays responsive while the file is read and copied.
    m_addButton->setEnabled(false);
    // Delivered only while this section (and so the window's state) lives.
    m_services.fontManager->importFont(chosen).then(this, [this](Result<QString> imported) {
        m_addButton->setEnabled(true);
        if (!imported) {
            m_state.setFontErrorMessage(
                localized(QStringLiteral("Failed to import font."), QStringLiteral("폰트 가져오기에 실패했습니다.")));
            m_state.setFontErrorDetail(imported.error().localizedDescription());
            m_state.setShowFontError(true);
            return;
        }
        // A font of the same id was installed already: nothing changes and nothing is said.
        if (!imported.value().isEmpty())
            m_services.settings->setPopupFontName(imported.value());
    });
}

// Deletes nothing: it notes the id, then raises the alert flag, in that order so the alert knows
// its font.
void PopupSection::requestRemoveFont(const InstalledFont &font)
{
    m_state.setFontToRemove(font.id);
    m_state.setShowRemoveFontAlert(true);
}
