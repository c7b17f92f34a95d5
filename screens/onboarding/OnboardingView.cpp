#include "screens/onboarding/OnboardingView.h"

#include "core/settings/AppSettings.h"
#include "core/settings/ProductPages.h"
#include "core/settings/ShortcutNames.h"
#include "core/settings/SupportedLanguage.h"
#include "core/settings/UiLanguage.h"
#include "core/texts/SecondaryWindowTexts.h"
#include "platform/icons/SymbolIcon.h"
#include "platform/log/Log.h"
#include "platform/shortcuts/GlobalShortcuts.h"
#include "screens/onboarding/OnboardingRules.h"
#include "screens/onboarding/OnboardingStepDots.h"
#include "screens/shortcuts/ShortcutRecorder.h"
#include "screens/style/ProminentColors.h"
#include "windows/card/ProgressSpinner.h"
#include "windows/pickers/LanguageOptionRow.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace OnboardingRules;
using Status = LanguagePackManager::LanguageStatus;

namespace {

// Text sizes relative to the window font (a body text of 13 points).
constexpr double kTitle2 = 17.0 / 13.0;
// With a 13 point window font these four give 15, 12, 11 and 10.5 points; scaledFont applies them
// to whatever size the font has.
constexpr double kTitle3 = 15.0 / 13.0;
constexpr double kCallout = 12.0 / 13.0;
constexpr double kCaption = 11.0 / 13.0;
constexpr double kCaption2 = 10.5 / 13.0;
constexpr int kIconSize = 40;
constexpr int kTileSize = 36;
constexpr int kTileRadius = 8;
constexpr int kTileIconSize = 20;
constexpr int kLargeButtonHeight = 32;
// These two colours are fixed, unlike the text and accent colours, which are taken from the
// palette.
const QColor kGreen(36, 138, 61);
const QColor kOrange(201, 102, 0);

enum class Level { Primary, Secondary, Tertiary };

// The levels differ in opacity alone: the palette's own colour for Primary, 0.65 for Secondary and
// 0.5 for Tertiary. Starting from the window text colour keeps them in step with a light or dark
// palette.
QColor levelColor(const QPalette &palette, Level level)
{
    QColor color = palette.color(QPalette::WindowText);
    if (level == Level::Secondary)
        color.setAlphaF(0.65f);
    else if (level == Level::Tertiary)
        color.setAlphaF(0.5f);
    return color;
}

// A font is sized either in points or in pixels, and pointSizeF is -1 for one sized in pixels,
// hence the two branches. A 13 point base with kCaption gives 11 points; a 16 pixel base with
// kTitle2 gives 20.9, rounded to 21 pixels.
QFont scaledFont(const QFont &base, double scale, QFont::Weight weight = QFont::Normal)
{
    QFont font = base;
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * scale);
    else
        font.setPixelSize(qRound(font.pixelSize() * scale));
    font.setWeight(weight);
    return font;
}

// Changes one role in a copy of the widget's palette, so its other colours stay as they were. This
// suits labels, which draw their text in the WindowText role; the buttons are coloured through
// style sheets instead.
void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// Font and colour are derived from `parent` at the time of the call, so the scale is relative to
// the parent's font and not to a font set on the label later.
QLabel *textLabel(const QString &text, double scale, Level level, QWidget *parent,
                  QFont::Weight weight = QFont::Normal)
{
    auto *label = new QLabel(parent);
    // Plain text keeps Qt from treating a string that looks like markup as rich text. This matters
    // for the install error, whose wording is not fixed here.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setFont(scaledFont(parent->font(), scale, weight));
    label->setAlignment(Qt::AlignHCenter);
    setTextColor(label, levelColor(parent->palette(), level));
    return label;
}

// With word wrap the label's height depends on the width the layout gives it. It is meant for
// sentences that may not fit on one line of the page.
QLabel *wrappedLabel(const QString &text, double scale, Level level, QWidget *parent)
{
    QLabel *label = textLabel(text, scale, level, parent);
    label->setWordWrap(true);
    return label;
}

// `widget` with `horizontal` points of empty space on each side.
QWidget *padded(QWidget *widget, int horizontal, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(horizontal, 0, horizontal, 0);
    // Adding the widget to the layout reparents it to the box. The parent it was created with has
    // by then served its purpose of supplying the font and palette.
    layout->addWidget(widget);
    return box;
}

QLabel *symbolLabel(const QString &symbol, int size, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // The pixmap is requested for the label's device pixel ratio: size 40 at ratio 2 asks for 80
    // by 80 device pixels, shown in 40 by 40 logical ones. Without the ratio the symbol would look
    // blurred on a dense display.
    label->setPixmap(symbolIcon(symbol, color).pixmap(QSize(size, size), label->devicePixelRatioF()));
    label->setFixedSize(size, size);
    return label;
}

// A symbol and a text side by side, in one colour.
QWidget *symbolAndText(const QString &symbol, const QString &text, const QColor &color, double scale, QWidget *parent,
                       bool wrap = false)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    // The Primary level is a placeholder here: setTextColor below replaces it, so that the text
    // and the symbol share `color`.
    QLabel *label = wrap ? wrappedLabel(text, scale, Level::Primary, row) : textLabel(text, scale, Level::Primary, row);
    label->setAlignment(wrap ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignVCenter);
    setTextColor(label, color);
    // The symbol is as tall as one line of the label's font, so it scales with the text. The label
    // therefore has to be made before the symbol.
    const int iconSize = QFontMetrics(label->font()).height();
    // Beside a wrapped text the symbol stays at the top, next to the first line, and the text
    // takes the spare width. Beside a single line it is centred and the text keeps its natural
    // width.
    layout->addWidget(symbolLabel(symbol, iconSize, color, row), 0, wrap ? Qt::AlignTop : Qt::AlignVCenter);
    layout->addWidget(label, wrap ? 1 : 0);
    return row;
}

// One tile of the shortcut step: the symbol on a faint accent square, its label under it.
QWidget *howItWorksTile(const QString &symbol, const QString &text, QWidget *parent)
{
    auto *tile = new QWidget(parent);
    auto *layout = new QVBoxLayout(tile);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    const QColor accent = parent->palette().color(QPalette::Highlight);
    // The pixmap is allocated in device pixels, 72 by 72 for a tile of 36 at ratio 2. Setting the
    // ratio on it lets the painter below go on using logical coordinates.
    QPixmap square(QSize(kTileSize, kTileSize) * tile->devicePixelRatioF());
    square.setDevicePixelRatio(tile->devicePixelRatioF());
    // A new pixmap has undefined contents, and the corners outside the rounded square are not
    // painted, so it has to be cleared first.
    square.fill(Qt::transparent);
    {
        // The enclosing block ends the painter before the pixmap is handed to the label; a pixmap
        // should not be copied while a painter is active on it.
        QPainter painter(&square);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = accent;
        fill.setAlphaF(0.1f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(0, 0, kTileSize, kTileSize), kTileRadius, kTileRadius);
        // (36 - 20) / 2 leaves 8 on each side of the symbol.
        const int inset = (kTileSize - kTileIconSize) / 2;
        symbolIcon(symbol, accent).paint(&painter, QRect(inset, inset, kTileIconSize, kTileIconSize));
    }
    auto *icon = new QLabel(tile);
    icon->setPixmap(square);
    icon->setFixedSize(kTileSize, kTileSize);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(textLabel(text, kCaption2, Level::Secondary, tile), 0, Qt::AlignHCenter);
    return tile;
}

// The common base of the button row and the settings button; the caller adds the look with
// makeProminent, makeBordered or makePlain. The minimum width equals the minimum height, so a very
// short text cannot make a button narrower than it is tall. StrongFocus lets both Tab and a click
// focus it, whatever the style's default is.
QPushButton *largeButton(const QString &text, QWidget *parent, const char *objectName)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setMinimumHeight(kLargeButtonHeight);
    button->setMinimumWidth(kLargeButtonHeight);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

// Filled with the accent colour: the step's default action and "Open Help".
void makeProminent(QPushButton *button)
{
    const QPalette palette = button->palette();
    // The accent as the palette gives it, darkened where its text would not read on it.
    const ProminentColors colors = ProminentColors::forPalette(palette);
    QColor disabled = palette.color(QPalette::WindowText);
    disabled.setAlphaF(0.12f);
    QColor disabledText = palette.color(QPalette::WindowText);
    disabledText.setAlphaF(0.4f);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: 6px;"
                       " padding: 6px 18px; }"
                       "QPushButton:pressed { background-color: %3; }"
                       "QPushButton:focus { outline: none; }"
                       "QPushButton:disabled { background-color: %4; color: %5; }")
            .arg(colors.background.name(), colors.text.name(), colors.pressed.name(), disabled.name(QColor::HexArgb),
                 disabledText.name(QColor::HexArgb)));
}

// A bordered button of the window's style, made large.
void makeBordered(QPushButton *button)
{
    // An empty style sheet leaves the drawing to the window's style. The width of 72 replaces the
    // minimum of 32 that largeButton set.
    button->setStyleSheet(QString());
    button->setMinimumWidth(72);
}

// No border, secondary text: "Download Later".
void makePlain(QPushButton *button)
{
    // Both colours are translucent, so they are written with their alpha; the background shows
    // through the pressed state.
    const QColor text = levelColor(button->palette(), Level::Secondary);
    QColor pressed = button->palette().color(QPalette::WindowText);
    pressed.setAlphaF(0.08f);
    button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                         " padding: 6px 12px; }"
                                         "QPushButton:pressed { background-color: %2; border-radius: 6px; }")
                              .arg(text.name(QColor::HexArgb), pressed.name(QColor::HexArgb)));
}

QString permissionNoteText(bool captureAllowed)
{
    // Capture is a matter of the display here: an X11 session allows it, a Wayland session gives no way to.
    if (captureAllowed)
        return localized(QStringLiteral("Screen capture is already allowed on this display."),
                         QStringLiteral("이 디스플레이에서는 화면 캡처가 이미 허용되어 있습니다."));
    return localized(QStringLiteral("Screen capture needs an X11 session: choose one at the login screen."),
                     QStringLiteral("화면 캡처에는 X11 세션이 필요합니다. 로그인 화면에서 선택하세요."));
}

} // namespace

// Takes over the permission checker and keeps the callback for finishOnboarding. The target
// language is read from the settings before any page is built, because buildLanguageStep selects
// it in the picker and the first rebuild asks for its pack status. The pack manager is a child of
// the view and is deleted with it.
OnboardingView::OnboardingView(std::unique_ptr<PermissionChecking> permissionChecker,
                               std::function<void()> onComplete, QWidget *parent)
    : QWidget(parent),
      m_permissionChecker(std::move(permissionChecker)),
      m_onComplete(std::move(onComplete)),
      m_packManager(new LanguagePackManager(this)),
      m_selectedTargetCode(AppSettings::shared().targetLanguageCode())
{
    setWindowTitle(QStringLiteral("Quillora"));
    setFixedSize(kWidth, kHeight);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    root->addSpacing(kDotsTopPadding);
    m_dots = new OnboardingStepDots(kTotalSteps, this);
    root->addWidget(m_dots, 0, Qt::AlignHCenter);
    root->addSpacing(kDotsBottomPadding);

    // The order of these three pages is fixed: rebuild selects them by index, 0 for Permission, 1
    // for Shortcut and 2 for Language.
    m_pages = new QStackedWidget(this);
    m_pages->addWidget(buildPermissionStep());
    m_pages->addWidget(buildShortcutStep());
    m_pages->addWidget(buildLanguageStep());
    root->addWidget(m_pages, 1);

    buildButtonRow(root);

    // Return and Escape act from anywhere in the window, as a dialog's default and cancel buttons do.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        // Qt tells the main Return key from the keypad's Enter, so each needs a shortcut of its
        // own.
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, &OnboardingView::triggerDefaultAction);
    }
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &OnboardingView::goBack);

    m_elapsedTimer.setInterval(kElapsedTimeIntervalMs);
    connect(&m_elapsedTimer, &QTimer::timeout, this, &OnboardingView::updateElapsedTime);
    // A refresh reports its outcome through this signal, which is why callers of refreshStatuses
    // can ignore the result they get back.
    connect(m_packManager, &LanguagePackManager::languageStatusesChanged, this, &OnboardingView::rebuild);

    // Comes last because rebuild touches the dots, the pages, the status widgets and the buttons,
    // all of which must exist by now.
    rebuild();
}

OnboardingView::~OnboardingView() = default;

QWidget *OnboardingView::buildPermissionStep()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(kHorizontalPadding, 0, kHorizontalPadding, 0);
    column->setSpacing(kPermissionStepSpacing);
    column->addStretch();

    column->addWidget(textLabel(localized(QStringLiteral("Welcome to Quillora"),
                                          QStringLiteral("Quillora에 오신 것을 환영합니다")),
                                kTitle2, Level::Primary, page, QFont::Bold));
    column->addWidget(symbolLabel(QStringLiteral("rectangle.dashed.badge.record"), kIconSize,
                                  levelColor(palette(), Level::Secondary), page),
                      0, Qt::AlignHCenter);
    column->addWidget(padded(wrappedLabel(localized(QStringLiteral("Quillora needs screen recording permission to "
                                                                   "read text on your screen."),
                                                    QStringLiteral("화면의 텍스트를 읽기 위해 화면 기록 권한이 "
                                                                   "필요합니다.")),
                                          kCallout, Level::Secondary, page),
                             kDescriptionPadding, page));

    auto *assurances = new QWidget(page);
    auto *assuranceColumn = new QVBoxLayout(assurances);
    assuranceColumn->setContentsMargins(0, 0, 0, 0);
    assuranceColumn->setSpacing(6);
    const QColor secondary = levelColor(palette(), Level::Secondary);
    for (const auto &[english, korean] :
         {std::pair{"Used only for text recognition", "텍스트 인식에만 사용"},
          std::pair{"No recording, saving, or sending", "녹화·저장·전송 없음"},
          std::pair{"All processing stays on your device", "모든 처리는 기기 내에서 수행"}}) {
        assuranceColumn->addWidget(symbolAndText(QStringLiteral("checkmark.circle.fill"),
                                                 localized(QString::fromUtf8(english), QString::fromUtf8(korean)),
                                                 secondary, kCallout, assurances),
                                   0, Qt::AlignLeft);
    }
    column->addWidget(assurances, 0, Qt::AlignHCenter);

    // The help page on what capture needs of the session: only when its setting holds an address that opens.
    if (ProductPages::helpPage(ProductPages::kScreenCaptureHelpKey)) {
        auto *open = largeButton(localized(QStringLiteral("Open Help"), QStringLiteral("도움말 열기")), page,
                                 "openSettingsButton");
        makeProminent(open);
        connect(open, &QPushButton::clicked, this, &OnboardingView::openScreenRecordingPaneFromWizard);
        column->addWidget(open, 0, Qt::AlignHCenter);
    }

    m_permissionNote = wrappedLabel(permissionNoteText(false), kCaption, Level::Tertiary, page);
    m_permissionNote->setObjectName(QStringLiteral("permissionNote"));
    column->addWidget(m_permissionNote);
    column->addStretch();
    return page;
}

QWidget *OnboardingView::buildShortcutStep()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(kHorizontalPadding, 0, kHorizontalPadding, 0);
    column->setSpacing(kStepSpacing);
    column->addStretch();

    column->addWidget(textLabel(localized(QStringLiteral("Set Your Shortcut"), QStringLiteral("단축키를 설정하세요")),
                                kTitle2, Level::Primary, page, QFont::Bold));
    column->addWidget(padded(wrappedLabel(localized(QStringLiteral("Press the shortcut anywhere to translate text "
                                                                   "on screen."),
                                                    QStringLiteral("어디서든 단축키를 눌러 화면의 텍스트를 "
                                                                   "번역하세요.")),
                                          kCallout, Level::Secondary, page),
                             kDescriptionPadding, page));

    auto *howItWorks = new QWidget(page);
    auto *row = new QHBoxLayout(howItWorks);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(16);
    const std::pair<const char *, std::pair<const char *, const char *>> tiles[] = {
        {"keyboard", {"Press shortcut", "단축키 누르기"}},
        {"rectangle.dashed", {"Select area", "영역 선택"}},
        {"text.bubble", {"See translation", "번역 확인"}},
    };
    for (size_t i = 0; i < std::size(tiles); ++i) {
        if (i > 0) {
            // The arrows stand level with the middle of the symbols.
            const int size = QFontMetrics(scaledFont(font(), kCaption)).height();
            QLabel *arrow = symbolLabel(QStringLiteral("arrow.right"), size, levelColor(palette(), Level::Tertiary),
                                        howItWorks);
            arrow->setFixedSize(size, kTileSize);
            arrow->setAlignment(Qt::AlignCenter);
            row->addWidget(arrow, 0, Qt::AlignTop);
        }
        row->addWidget(howItWorksTile(QLatin1String(tiles[i].first),
                                      localized(QString::fromUtf8(tiles[i].second.first),
                                                QString::fromUtf8(tiles[i].second.second)),
                                      howItWorks));
    }
    column->addWidget(howItWorks, 0, Qt::AlignHCenter);

    auto *recorderColumn = new QVBoxLayout();
    recorderColumn->setSpacing(6);
    // The capture shortcut's recorder, beside its label; what it records is stored under the name at once.
    auto *recorderRow = new QWidget(page);
    auto *recorderLayout = new QHBoxLayout(recorderRow);
    recorderLayout->setContentsMargins(0, 0, 0, 0);
    recorderLayout->setSpacing(8);
    const QString recorderLabel = localized(QStringLiteral("Quillora Shortcut"), QStringLiteral("화면 캡처 번역 단축키"));
    QLabel *label = textLabel(recorderLabel, 1.0, Level::Primary, recorderRow);
    label->setAlignment(Qt::AlignCenter);
    GlobalShortcuts &shortcuts = GlobalShortcuts::shared();
    shortcuts.registerName(translateShortcutName());
    m_recorder = new ShortcutRecorder(translateShortcutName().name(), shortcuts, recorderRow);
    m_recorder->setObjectName(QStringLiteral("shortcutRecorder"));
    m_recorder->setAccessibleName(recorderLabel);
    label->setBuddy(m_recorder);
    recorderLayout->addWidget(label);
    recorderLayout->addWidget(m_recorder);
    recorderColumn->addWidget(recorderRow, 0, Qt::AlignHCenter);
    recorderColumn->addWidget(textLabel(localized(QStringLiteral("Use the default or click to change"),
                                                  QStringLiteral("기본값을 사용하거나 클릭하여 변경하세요")),
                                        kCaption, Level::Tertiary, page));
    column->addLayout(recorderColumn);
    column->addStretch();
    return page;
}

QWidget *OnboardingView::buildLanguageStep()
{
    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(kHorizontalPadding, 0, kHorizontalPadding, 0);
    column->setSpacing(kStepSpacing);
    column->addStretch();

    column->addWidget(textLabel(localized(QStringLiteral("Download Language Pack"), QStringLiteral("언어팩 다운로드")),
                                kTitle2, Level::Primary, page, QFont::Bold));

    // The target language, set from the system language or asked for, then the state of its pack.
    auto *languageColumn = new QVBoxLayout();
    languageColumn->setSpacing(kLanguageColumnSpacing);
    // This block and m_languageChoice below are alternatives for the same place in the column.
    // rebuild shows this one when the system language is supported and the picker otherwise.
    m_automaticLanguage = new QWidget(page);
    auto *automatic = new QVBoxLayout(m_automaticLanguage);
    automatic->setContentsMargins(0, 0, 0, 0);
    automatic->setSpacing(kLanguageColumnSpacing);
    automatic->addWidget(wrappedLabel(localized(QStringLiteral("Your translation language has been set "
                                                               "automatically."),
                                                QStringLiteral("번역 언어가 자동으로 설정되었습니다.")),
                                      kCallout, Level::Secondary, m_automaticLanguage));
    // Left empty here; rebuild writes the line from the current target code each time it runs.
    m_automaticLanguageLine = textLabel(QString(), kTitle3, Level::Primary, m_automaticLanguage, QFont::DemiBold);
    m_automaticLanguageLine->setObjectName(QStringLiteral("automaticLanguageLine"));
    automatic->addWidget(m_automaticLanguageLine);
    languageColumn->addWidget(m_automaticLanguage);

    m_languageChoice = new QWidget(page);
    auto *choice = new QVBoxLayout(m_languageChoice);
    choice->setContentsMargins(0, 0, 0, 0);
    choice->setSpacing(kLanguageColumnSpacing);
    choice->addWidget(wrappedLabel(localized(QStringLiteral("Which language do you want to translate into?"),
                                             QStringLiteral("어떤 언어로 번역할까요?")),
                                   kCallout, Level::Secondary, m_languageChoice));
    m_targetPicker = new QComboBox(m_languageChoice);
    m_targetPicker->setObjectName(QStringLiteral("targetPicker"));
    m_targetPicker->setFixedWidth(kPickerWidth);
    for (const SupportedLanguage &language : supportedLanguages()) {
        // English is the source side of the "English → " line, so it is not offered as a target.
        if (language.code != QLatin1String("en"))
            languageOptionRow(m_targetPicker, language);
    }
    // findData gives -1 when the stored code is not among the rows, for example "en". The picker
    // then starts with no selection and the stored code stays as it is.
    m_targetPicker->setCurrentIndex(m_targetPicker->findData(m_selectedTargetCode));
    // Connected after the first selection: only the user's changes are stored.
    connect(m_targetPicker, &QComboBox::currentIndexChanged, this, [this](int index) {
        // The index is -1 when the selection is cleared, and there is no code to store then.
        if (index >= 0)
            selectTargetLanguage(m_targetPicker->itemData(index).toString());
    });
    choice->addWidget(m_targetPicker, 0, Qt::AlignHCenter);
    languageColumn->addWidget(m_languageChoice);

    auto *statusBox = new QWidget(page);
    auto *statusPadding = new QVBoxLayout(statusBox);
    statusPadding->setContentsMargins(0, kStatusTopPadding, 0, 0);
    statusPadding->addWidget(buildStatusArea(statusBox));
    languageColumn->addWidget(statusBox);
    column->addLayout(languageColumn);
    column->addStretch();
    return page;
}

QWidget *OnboardingView::buildStatusArea(QWidget *parent)
{
    auto *area = new QWidget(parent);
    auto *layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    m_downloading = new QWidget(area);
    m_downloading->setObjectName(QStringLiteral("statusDownloading"));
    auto *downloading = new QVBoxLayout(m_downloading);
    downloading->setContentsMargins(0, 0, 0, 0);
    downloading->setSpacing(8);
    auto *progressRow = new QHBoxLayout();
    progressRow->setSpacing(8);
    progressRow->addStretch();
    progressRow->addWidget(new ProgressSpinner(m_downloading));
    progressRow->addWidget(textLabel(localized(QStringLiteral("Downloading..."), QStringLiteral("다운로드 중...")),
                                     kCallout, Level::Secondary, m_downloading));
    m_elapsedTime = textLabel(QString(), kCaption, Level::Tertiary, m_downloading);
    m_elapsedTime->setObjectName(QStringLiteral("elapsedTime"));
    // Room for the widest digits, so the row stands still while the seconds count.
    m_elapsedTime->setMinimumWidth(QFontMetrics(m_elapsedTime->font()).horizontalAdvance(QStringLiteral("88:88")));
    progressRow->addWidget(m_elapsedTime);
    progressRow->addStretch();
    downloading->addLayout(progressRow);
    downloading->addWidget(wrappedLabel(languagePackDownloadHint(), kCaption, Level::Tertiary, m_downloading));
    layout->addWidget(m_downloading);

    m_installed = symbolAndText(QStringLiteral("checkmark.circle.fill"),
                                localized(QStringLiteral("Language pack installed"), QStringLiteral("언어팩 설치됨")),
                                kGreen, kCallout, area);
    m_installed->setObjectName(QStringLiteral("statusInstalled"));
    layout->addWidget(m_installed, 0, Qt::AlignHCenter);

    m_notInstalled = symbolAndText(QStringLiteral("arrow.down.circle"),
                                   localized(QStringLiteral("Language pack not installed"),
                                             QStringLiteral("언어팩 미설치")),
                                   kOrange, kCallout, area);
    m_notInstalled->setObjectName(QStringLiteral("statusNotInstalled"));
    layout->addWidget(m_notInstalled, 0, Qt::AlignHCenter);

    m_installErrorLabel = wrappedLabel(QString(), kCaption, Level::Tertiary, area);
    m_installErrorLabel->setObjectName(QStringLiteral("installError"));
    layout->addWidget(m_installErrorLabel);

    // Most languages have no on-device pack on this system, and never will: say so, and what translates them.
    m_noOnDevicePack = symbolAndText(
        QStringLiteral("info.circle"),
        localized(QStringLiteral("This language has no on-device language pack. A cloud engine, chosen in Settings, "
                                 "can translate into it."),
                  QStringLiteral("이 언어는 기기 내 언어팩이 없습니다. 설정에서 클라우드 엔진을 선택하면 이 언어로 "
                                 "번역할 수 있습니다.")),
        levelColor(palette(), Level::Secondary), kCallout, area, true);
    m_noOnDevicePack->setObjectName(QStringLiteral("statusNoOnDevicePack"));
    layout->addWidget(m_noOnDevicePack);

    m_loading = new ProgressSpinner(area);
    m_loading->setObjectName(QStringLiteral("statusLoading"));
    layout->addWidget(m_loading, 0, Qt::AlignHCenter);
    return area;
}

// Puts every button any step may need into one row and leaves it to rebuild to show the right
// ones. The stretch after the back button keeps the forward controls at the right edge, also when
// the back button is hidden.
void OnboardingView::buildButtonRow(QVBoxLayout *root)
{
    auto *row = new QHBoxLayout();
    row->setContentsMargins(kHorizontalPadding, 0, kHorizontalPadding, kButtonRowBottomPadding);
    row->setSpacing(8);

    m_back = largeButton(QStringLiteral("←"), this, "backButton");
    makeBordered(m_back);
    connect(m_back, &QPushButton::clicked, this, &OnboardingView::goBack);
    row->addWidget(m_back);
    row->addStretch();

    m_next = largeButton(localized(QStringLiteral("Next"), QStringLiteral("다음")), this, "nextButton");
    // Next is shown only before the last step, so adding one leads at most to step 2.
    connect(m_next, &QPushButton::clicked, this, [this] { setCurrentStep(m_currentStep + 1); });
    m_getStarted = largeButton(localized(QStringLiteral("Get Started"), QStringLiteral("시작하기")), this,
                               "getStartedButton");
    connect(m_getStarted, &QPushButton::clicked, this, &OnboardingView::finishOnboarding);
    m_downloadLater = largeButton(localized(QStringLiteral("Download Later"), QStringLiteral("나중에 다운로드")), this,
                                  "downloadLaterButton");
    makePlain(m_downloadLater);
    // Runs the same method as "Get Started": leaving without the pack still stores the language
    // and marks the onboarding as completed.
    connect(m_downloadLater, &QPushButton::clicked, this, &OnboardingView::finishOnboarding);
    m_download = largeButton(localized(QStringLiteral("Download"), QStringLiteral("다운로드")), this,
                             "downloadButton");
    connect(m_download, &QPushButton::clicked, this, &OnboardingView::startLanguagePackDownload);
    // No two of these are shown together, so the accent colour marks a single button of the row.
    for (QPushButton *button : {m_next, m_getStarted, m_download})
        makeProminent(button);
    row->addWidget(m_next);
    row->addWidget(m_getStarted);
    row->addWidget(m_downloadLater);
    row->addWidget(m_download);
    root->addLayout(row);
}

void OnboardingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window can be shown again after it was hidden. The step must not jump back then, so the
    // permission check and the first refresh happen once.
    if (m_appeared)
        return;
    m_appeared = true;
    // Without a checker, capture counts as not allowed and the wizard stays on the step it has.
    m_captureAllowed = m_permissionChecker && m_permissionChecker->hasScreenRecordingPermission();
    m_permissionNote->setText(permissionNoteText(m_captureAllowed));
    if (m_captureAllowed)
        setCurrentStep(startStep(true));
    // Until a status for the chosen language is known, the language step shows the loading
    // indicator.
    m_packManager->refreshStatuses().then(this, [](Result<Done>) {});
}

// Moves to `step` without checking its range. The callers here keep it between 0 and 2: Next is
// offered below the last step and goBack checks for a step of at least 1.
void OnboardingView::setCurrentStep(int step)
{
    if (step == m_currentStep)
        return;
    m_currentStep = step;
    // The widgets are updated before the signal goes out, so a listener finds the view already on
    // the new step.
    rebuild();
    Q_EMIT currentStepChanged();
}

void OnboardingView::goBack()
{
    // Escape calls this on every step, including the first, where the back button is hidden.
    // Without the check the step would become -1, which pageFor maps to the language page.
    if (showsBackButton(m_currentStep))
        setCurrentStep(m_currentStep - 1);
}

void OnboardingView::triggerDefaultAction()
{
    // Asks the rules again with the same inputs as rebuild, so Return does what the visible
    // forward button does. While a pack installs on the language step, the answer is
    // GetStartedDisabled and Return does nothing.
    switch (forwardControl(m_currentStep, selectedPackStatus(), m_isDownloading, downloadCompleted())) {
    case ForwardControl::Next:
        setCurrentStep(m_currentStep + 1);
        break;
    case ForwardControl::GetStarted:
        finishOnboarding();
        break;
    case ForwardControl::DownloadLaterAndDownload:
        startLanguagePackDownload();
        break;
    case ForwardControl::GetStartedDisabled:
        break;
    }
}

// Stores the user's choice at once, so it is kept even if the wizard is closed before it is
// finished. A running install is not touched: it goes on for the code it was started with.
void OnboardingView::selectTargetLanguage(const QString &code)
{
    if (code == m_selectedTargetCode)
        return;
    m_selectedTargetCode = code;
    AppSettings::shared().setTargetLanguageCode(code);
    Q_EMIT selectedTargetCodeChanged();
    // Shows what is already known about the new language's pack straight away; the refresh after
    // it may bring a newer status.
    rebuild();
    m_packManager->refreshStatuses().then(this, [](Result<Done>) {});
}

void OnboardingView::openScreenRecordingPaneFromWizard()
{
    // What the setting holds at the click, through the one door every outside address takes.
    ProductPages::openHelpPage(ProductPages::kScreenCaptureHelpKey);
}

// Installs the pack of the chosen language in two asynchronous stages, the install request and
// then a status refresh. The downloading flag covers both, and the first check keeps a second
// click or Return from starting another install meanwhile.
void OnboardingView::startLanguagePackDownload()
{
    if (m_isDownloading)
        return;
    // Copied because the user may pick another language before the install ends; the callbacks
    // must report on the language that was requested.
    const QString code = m_selectedTargetCode;
    m_isDownloading = true;
    m_downloadStartTime = QDateTime::currentDateTime();
    // A retry starts without the message of the previous attempt.
    m_installError.clear();
    m_installErrorCode.clear();
    // Shows the downloading state before the request is made, and starts the timer that counts the
    // elapsed time.
    rebuild();
    Q_EMIT isDownloadingChanged();

    m_packManager->requestInstall(code).then(this, [this, code](Result<Done> installed) {
        // A cancelled install is not reported as an error: the step goes back to what the
        // refreshed status says, with no message.
        if (!installed.ok() && !installed.error().isCancellation()) {
            m_installError = installed.error().localizedDescription();
            m_installErrorCode = code;
            qCInfo(lcLanguagePack).noquote() << "The language pack of" << code << "was not installed:"
                                             << m_installError;
        }
        // The refresh runs after a failure too. The flag is cleared only when it has ended, so the
        // rebuild that leaves the downloading state works from the new status and not from the one
        // before the install.
        m_packManager->refreshStatuses().then(this, [this, code](Result<Done>) {
            // Taken before m_completedCode can change, so the comparison below can tell whether
            // this install made the difference.
            const bool wasCompleted = downloadCompleted();
            m_isDownloading = false;
            // Success is judged by the refreshed status and not by the result of the request.
            if (m_packManager->status(code) == Status::Installed)
                m_completedCode = code;
            rebuild();
            Q_EMIT isDownloadingChanged();
            // If "ko" was installed while the user switched to "ja", m_completedCode becomes "ko"
            // but downloadCompleted stays false, and no signal is sent.
            if (downloadCompleted() != wasCompleted)
                Q_EMIT downloadCompletedChanged();
        });
    });
}

// The common end of "Get Started", "Download Later" and Return on the finished language step. The
// target is stored here as well because a user who never touched the picker has not stored one
// through selectTargetLanguage.
void OnboardingView::finishOnboarding()
{
    AppSettings &settings = AppSettings::shared();
    settings.setTargetLanguageCode(m_selectedTargetCode);
    settings.setHasCompletedOnboarding(true);
    // Called last, when the settings are written; nothing after it touches the view.
    if (m_onComplete)
        m_onComplete();
}

// Compares codes instead of keeping a flag, so a completed install counts for its own language
// alone. After installing "ko", choosing "ja" gives false, and going back to "ko" gives true
// again.
bool OnboardingView::downloadCompleted() const
{
    return !m_completedCode.isEmpty() && m_completedCode == m_selectedTargetCode;
}

// Empty while the manager has no status for the chosen language, which the rules turn into the
// loading state.
std::optional<Status> OnboardingView::selectedPackStatus() const
{
    return m_packManager->status(m_selectedTargetCode);
}

// Brings every widget in line with the current members. It changes none of the wizard's own state,
// so it can be called after any change and as often as needed. Code that changes the step, the
// language, the download flag or the error has to call it, or the window keeps showing the old
// state.
void OnboardingView::rebuild()
{
    const Page page = pageFor(m_currentStep);
    // The indexes match the order in which the constructor added the pages.
    m_pages->setCurrentIndex(page == Page::Permission ? 0 : page == Page::Shortcut ? 1 : 2);
    m_dots->setCurrentStep(m_currentStep);

    const bool automatic = systemLanguageIsSupported();
    m_automaticLanguage->setVisible(automatic);
    m_languageChoice->setVisible(!automatic);
    // Written even while the picker is shown instead; the line is hidden then.
    m_automaticLanguageLine->setText(automaticLanguageLine(m_selectedTargetCode));

    // Evaluated on every step, also while the language page is not the visible one, so that page
    // is already right when the user reaches it.
    const LanguageStepControls language =
        languageStepControls(selectedPackStatus(), m_isDownloading, downloadCompleted());
    m_downloading->setVisible(language.status == PackStatusArea::Downloading);
    m_installed->setVisible(language.status == PackStatusArea::Installed);
    m_notInstalled->setVisible(language.status == PackStatusArea::NotInstalled);
    m_noOnDevicePack->setVisible(language.status == PackStatusArea::NoOnDevicePack);
    m_loading->setVisible(language.status == PackStatusArea::Loading);
    // The message belongs to the language whose install failed. If "ko" failed and the user picks
    // "ja", it disappears; it comes back on return to "ko", as long as no new download has cleared
    // it.
    const bool showError = language.status == PackStatusArea::NotInstalled && !m_installError.isEmpty() &&
                           m_installErrorCode == m_selectedTargetCode;
    m_installErrorLabel->setText(showError ? m_installError : QString());
    m_installErrorLabel->setVisible(showError);

    // The timer runs only while the time can be seen. If the user goes back during a download it
    // stops, and no time is lost, because the text is worked out from the start time and not from
    // counted ticks.
    const bool downloadingShown = page == Page::Language && language.status == PackStatusArea::Downloading;
    // An active timer is left alone: starting it again would restart its one second interval on
    // each rebuild.
    if (downloadingShown && !m_elapsedTimer.isActive())
        m_elapsedTimer.start();
    else if (!downloadingShown)
        m_elapsedTimer.stop();
    // Writes the time at once; otherwise it would be missing or out of date until the first tick,
    // a second later.
    updateElapsedTime();

    m_back->setVisible(showsBackButton(m_currentStep));
    // The same call as in triggerDefaultAction, with the same arguments. The two have to stay
    // alike, or Return would do something other than the button shown.
    const ForwardControl forward =
        forwardControl(m_currentStep, selectedPackStatus(), m_isDownloading, downloadCompleted());
    m_next->setVisible(forward == ForwardControl::Next);
    // One button serves two states: during an install it stays visible but cannot be pressed.
    m_getStarted->setVisible(forward == ForwardControl::GetStarted || forward == ForwardControl::GetStartedDisabled);
    m_getStarted->setEnabled(forward == ForwardControl::GetStarted);
    m_downloadLater->setVisible(forward == ForwardControl::DownloadLaterAndDownload);
    m_download->setVisible(forward == ForwardControl::DownloadLaterAndDownload);

    // The keyboard focus rests on the forward control, never on a control that would take Return for itself.
    QPushButton *defaultButton = forward == ForwardControl::Next                       ? m_next
                                 : forward == ForwardControl::GetStarted               ? m_getStarted
                                 : forward == ForwardControl::DownloadLaterAndDownload ? m_download
                                                                                       : nullptr;
    // Clears the mark on the two other buttons as well. With GetStartedDisabled there is no
    // default button and all three lose it.
    for (QPushButton *button : {m_next, m_getStarted, m_download})
        button->setDefault(button == defaultButton);
    // Focus is moved only when the focused widget is missing, hidden or disabled. A rebuild caused
    // by a status change therefore does not pull the focus away from a picker or recorder in use.
    QWidget *focused = focusWidget();
    if (defaultButton && (!focused || !focused->isVisible() || !focused->isEnabled()))
        defaultButton->setFocus(Qt::OtherFocusReason);
}

// Called on each timer tick and at the end of each rebuild. The start time is invalid until the
// first download begins, and the label stays hidden until then.
void OnboardingView::updateElapsedTime()
{
    m_elapsedTime->setVisible(m_downloadStartTime.isValid());
    if (m_downloadStartTime.isValid())
        m_elapsedTime->setText(formatElapsedTime(m_downloadStartTime));
}
