#include "windows/popup/TranslationPopupView.h"

#include "core/engines/TranslationError.h"
#include "core/fonts/FontManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/LanguageDisplayName.h"
#include "core/settings/UiLanguage.h"
#include "platform/accessibility/AccessibilityPrefs.h"
#include "platform/accessibility/ScreenReaderAnnouncer.h"
#include "platform/fonts/ApplicationFonts.h"
#include "windows/card/CardLabels.h"
#include "windows/card/PopupCard.h"
#include "windows/card/ProgressSpinner.h"
#include "windows/popup/PopupGeometry.h"
#include "windows/popup/PopupText.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Which popup-font size a widget's text uses: the body size, or the small size (body - 2).
const char *const kFontRole = "quilloraPopupFontOffset";

double storedPopupFontSize()
{
    return PopupGeometry::effectiveFontSize(AppSettings::shared().popupFontSize());
}

// Marks the widget with its distance from the body size. The font itself is set later by
// applyFonts, which looks for this mark, so a font change needs no rebuild.
void setFontRole(QWidget *widget, double offset)
{
    widget->setProperty(kFontRole, offset);
}

QColor secondaryColor(const QPalette &palette)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(0.6f);
    return color;
}

// Selectable outside text in its own vertical scroll area, laid out exactly as PopupText measures it.
QTextEdit *textArea(const QString &text, QWidget *parent)
{
    auto *area = new QTextEdit(parent);
    area->setReadOnly(true);
    area->setAcceptRichText(false);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setLineWrapMode(QTextEdit::WidgetWidth);
    area->setTextInteractionFlags(Qt::TextSelectableByMouse);
    area->setFocusPolicy(Qt::NoFocus); // Ctrl+C is the Copy button's
    area->viewport()->setAutoFillBackground(false);
    area->setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    area->setMinimumHeight(0);
    // Configured with the widget's present font for now; applyFonts does it again with the popup
    // font once the font role is set.
    PopupText::configureDocument(*area->document(), area->font());
    area->setPlainText(PopupText::shownText(text));
    return area;
}

// The pipeline's equality compares completed states by translation alone; a refresh must also notice a
// changed original, notice or language.
bool sameContent(const TranslationState &a, const TranslationState &b)
{
    if (!(a == b))
        return false;
    if (!a.isCompleted())
        return true;
    // b equals a, so it is completed too and both results can be read.
    const TranslationResult &x = a.result();
    const TranslationResult &y = b.result();
    return x.sourceText == y.sourceText && x.lowConfidence == y.lowConfidence && x.sourceLanguage == y.sourceLanguage;
}

} // namespace

TranslationPopupView::TranslationPopupView(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_outer = new QVBoxLayout(this);
    m_outer->setContentsMargins(0, 0, 0, 0);
    m_outer->setSpacing(0);
    m_topSpace = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_bottomSpace = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
    m_card = new PopupCard(this);
    m_card->setObjectName(QStringLiteral("card"));
    m_card->setMinimumWidth(int(PopupGeometry::kMinResizeWidth));
    m_outer->addItem(m_topSpace);
    m_outer->addWidget(m_card);
    m_outer->addItem(m_bottomSpace);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    m_announcer = new ScreenReaderAnnouncer(m_card);
    m_content = new QWidget(m_card);
    m_content->setObjectName(QStringLiteral("content"));
    column->addWidget(m_content, 1);

    auto *buttons = new QHBoxLayout();
    m_showOriginal = new QCheckBox(m_card);
    m_showOriginal->setObjectName(QStringLiteral("showOriginal"));
    m_showOriginal->setFocusPolicy(Qt::TabFocus);
    m_copy = new QPushButton(m_card);
    m_copy->setObjectName(QStringLiteral("copy"));
    m_copy->setAutoDefault(false);
    m_close = new QPushButton(m_card);
    m_close->setObjectName(QStringLiteral("close"));
    m_close->setAutoDefault(false);
    buttons->addWidget(m_showOriginal);
    buttons->addStretch(1);
    buttons->addWidget(m_copy);
    buttons->addWidget(m_close);
    column->addLayout(buttons);
    m_buttonRow = buttons;

    connect(m_showOriginal, &QCheckBox::toggled, this, &TranslationPopupView::setShowingOriginal);
    connect(m_copy, &QPushButton::clicked, this, &TranslationPopupView::copyTranslation);
    connect(m_close, &QPushButton::clicked, this, &TranslationPopupView::closeRequested);
    m_copyShortcut = new QShortcut(QKeySequence::Copy, this);
    m_copyShortcut->setContext(Qt::WindowShortcut);
    connect(m_copyShortcut, &QShortcut::activated, this, [this] {
        if (m_copy->isVisible())
            copyTranslation();
    });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &TranslationPopupView::closeRequested);

    // The texts follow the popup font live; the window keeps its size until its next update or toggle.
    connect(&AppSettings::shared(), &AppSettings::popupFontSizeChanged, this, &TranslationPopupView::applyFonts);
    connect(&AppSettings::shared(), &AppSettings::popupFontNameChanged, this, &TranslationPopupView::applyFonts);
    connect(FontManager::shared(), &FontManager::installedFontsChanged, this, &TranslationPopupView::applyFonts);
    rebuild();
}

void TranslationPopupView::setState(const TranslationState &state)
{
    // Skipping the rebuild keeps the present widgets, and with them the user's text selection and
    // scroll position. A new app language forces one because most labels get their text only when
    // they are built.
    const bool unchanged = m_built && sameContent(state, m_state) && m_builtLanguage == currentAppLanguageCode();
    m_state = state;
    if (!unchanged)
        rebuild();
}

// Gives the same feedback as a press on Copy but emits no copyRequested. It starts only when the
// flag goes from false to true while the state is completed, so setState has to come first, and a
// second true does nothing until false was passed in between. Passing false leaves running
// feedback alone.
void TranslationPopupView::setAutoCopied(bool autoCopied)
{
    if (autoCopied == m_autoCopied)
        return;
    m_autoCopied = autoCopied;
    if (autoCopied && m_state.isCompleted()) {
        setDidCopy(true);
        // With the view as context, the timer's call is dropped when the view is destroyed.
        QTimer::singleShot(kAutoCopyFeedbackMs, this, [this] { setDidCopy(false); });
    }
}

void TranslationPopupView::setOpenSettingsAvailable(bool available)
{
    if (available == m_openSettingsAvailable)
        return;
    // Only a failure card can hold the button; in other states the stored flag waits for the next
    // build.
    m_openSettingsAvailable = available;
    if (m_state.isFailed())
        rebuild();
}

// Ends the copy feedback and hides the original at once, without a fade. The check box,
// m_showingOriginal and the block's visibility have to change together here.
void TranslationPopupView::resetLocalState()
{
    setDidCopy(false);
    if (m_showingOriginal) {
        // Otherwise setChecked would reach setShowingOriginal, which starts a fade and emits
        // originalToggled as if the user had asked for it.
        const QSignalBlocker blocker(m_showOriginal);
        m_showOriginal->setChecked(false);
        m_showingOriginal = false;
        showOriginalBlock(false, false);
    }
}

double TranslationPopupView::bodySize() const
{
    return storedPopupFontSize();
}

void TranslationPopupView::rebuild()
{
    m_built = true;
    m_builtLanguage = currentAppLanguageCode();
    delete m_content->layout();
    // The old content may be in the middle of delivering a click: it leaves at once and is deleted later.
    const QList<QWidget *> old = m_content->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *child : old) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
    m_originalBlock = nullptr;
    m_translationArea = nullptr;
    m_originalArea = nullptr;
    m_measured.clear();

    // What the card shows is also spoken: a screen reader user hears the progress, the result or the failure.
    QString spoken;
    switch (m_state.kind()) {
    case TranslationState::Kind::Idle:
        new QVBoxLayout(m_content);
        break;
    case TranslationState::Kind::Recognizing:
        spoken = localized(QStringLiteral("Recognizing..."), QStringLiteral("인식 중..."));
        buildProgress(spoken);
        break;
    case TranslationState::Kind::Translating:
        spoken = localized(QStringLiteral("Translating..."), QStringLiteral("번역 중..."));
        buildProgress(spoken);
        break;
    case TranslationState::Kind::Completed:
        spoken = PopupText::shownText(m_state.result().translatedText);
        buildResult(m_state.result());
        break;
    case TranslationState::Kind::Failed:
        spoken = m_state.message();
        buildFailure(m_state.message());
        break;
    }
    m_announcer->announce(spoken);
    m_content->layout()->setContentsMargins(0, 0, 0, 0);

    // A completed result's scroll areas take all the height offered; other cards keep their content's height
    // and sit centred.
    const bool fill = m_state.isCompleted();
    m_topSpace->changeSize(0, 0, QSizePolicy::Minimum, fill ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    m_bottomSpace->changeSize(0, 0, QSizePolicy::Minimum, fill ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    m_card->setSizePolicy(QSizePolicy::Expanding, fill ? QSizePolicy::Expanding : QSizePolicy::Maximum);
    m_card->setCornerGlyphVisible(m_state.isCompleted() || m_state.isFailed());
    m_outer->invalidate();

    updateButtons();
    applyFonts();
}

void TranslationPopupView::buildProgress(const QString &text)
{
    auto *row = new QHBoxLayout(m_content);
    row->setSpacing(8);
    row->addWidget(new ProgressSpinner(m_content), 0, Qt::AlignVCenter);
    QLabel *label = CardLabels::plain(text, m_content);
    label->setObjectName(QStringLiteral("progressText"));
    setFontRole(label, 0);
    CardLabels::useColor(label, secondaryColor(palette()));
    // The label's stretch takes the rest of the row, which keeps the spinner at the left edge.
    row->addWidget(label, 1, Qt::AlignVCenter);
}

void TranslationPopupView::buildResult(const TranslationResult &result)
{
    auto *column = new QVBoxLayout(m_content);
    column->setSpacing(8);

    if (result.lowConfidence) {
        auto *notice = new QWidget(m_content);
        notice->setObjectName(QStringLiteral("lowConfidence"));
        auto *row = new QHBoxLayout(notice);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        const int small = int(std::lround(bodySize() - 2));
        row->addWidget(CardLabels::symbol(QStringLiteral("exclamationmark.triangle"), std::max(small, 8), QColor(255, 149, 0),
                                   notice));
        QLabel *text = CardLabels::plain(localized(QStringLiteral("Low recognition confidence"),
                                            QStringLiteral("인식 정확도가 낮습니다")), notice);
        text->setObjectName(QStringLiteral("lowConfidenceText"));
        setFontRole(text, -2);
        CardLabels::useColor(text, QColor(255, 149, 0));
        row->addWidget(text, 1);
        column->addWidget(notice);
    }

    QTextEdit *translation = textArea(result.translatedText, m_content);
    translation->setObjectName(QStringLiteral("translatedText"));
    // Both text areas share the height by what their texts need (updateTextStretch), not by their size hints.
    translation->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    m_translationArea = translation;
    translation->installEventFilter(this);
    translation->setAccessibleName(localized(QStringLiteral("Translation"), QStringLiteral("번역문")));
    translation->setAccessibleDescription(PopupText::shownText(result.translatedText));
    setFontRole(translation, 0);
    column->addWidget(translation, 1);

    m_originalBlock = new QWidget(m_content);
    m_originalBlock->setObjectName(QStringLiteral("originalBlock"));
    m_originalBlock->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    auto *block = new QVBoxLayout(m_originalBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(4);
    auto *divider = new QFrame(m_originalBlock);
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    CardLabels::useColor(divider, secondaryColor(palette()));
    block->addWidget(divider);
    auto *header = new QHBoxLayout();
    QLabel *title = CardLabels::plain(localized(QStringLiteral("Original"), QStringLiteral("원문")), m_originalBlock);
    title->setObjectName(QStringLiteral("originalTitle"));
    const QString languageName = result.sourceLanguage ? languageDisplayName(*result.sourceLanguage) : QString();
    QLabel *language = CardLabels::plain(languageName, m_originalBlock);
    language->setObjectName(QStringLiteral("originalLanguage"));
    for (QLabel *label : {title, language}) {
        setFontRole(label, -2);
        CardLabels::useColor(label, secondaryColor(palette()));
    }
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(language);
    block->addLayout(header);
    QTextEdit *original = textArea(result.sourceText, m_originalBlock);
    original->setObjectName(QStringLiteral("sourceText"));
    m_originalArea = original;
    original->installEventFilter(this);
    setFontRole(original, 0);
    CardLabels::useColor(original, secondaryColor(palette()));
    block->addWidget(original, 1);
    column->addWidget(m_originalBlock, 1);
    m_originalBlock->setVisible(m_showingOriginal);
}

void TranslationPopupView::buildFailure(const QString &message)
{
    auto *column = new QVBoxLayout(m_content);
    column->setSpacing(8);
    column->addSpacing(12);
    const int iconSize = 22;
    column->addWidget(CardLabels::symbol(QStringLiteral("exclamationmark.triangle"), iconSize, secondaryColor(palette()),
                                  m_content),
                      0, Qt::AlignHCenter);
    QLabel *text = CardLabels::plain(message, m_content);
    text->setObjectName(QStringLiteral("failureMessage"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setFontRole(text, 0);
    CardLabels::useColor(text, secondaryColor(palette()));
    column->addWidget(text);
    // The failure is recognised by its exact text, so a message that differs in any way from
    // autoDetectMessage() gets no button.
    if (m_openSettingsAvailable && message == TranslationError::autoDetectMessage()) {
        auto *button = new QPushButton(localized(QStringLiteral("Open Settings"), QStringLiteral("설정 열기")), m_content);
        button->setObjectName(QStringLiteral("openSettings"));
        button->setAutoDefault(false);
        QFont small = button->font();
        // Qt rejects point sizes of 0 or less, hence the floor of 1; a 9 point font becomes 7. The
        // button has no font role, so applyFonts leaves this size alone.
        small.setPointSizeF(std::max(1.0, small.pointSizeF() - 2));
        button->setFont(small);
        connect(button, &QPushButton::clicked, this, &TranslationPopupView::openSettingsRequested);
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addSpacing(12);
}

// Works out the whole row anew from m_state, m_didCopy, the app language and the palette, so it
// can be called after a change to any of them and as often as needed.
void TranslationPopupView::updateButtons()
{
    const bool completed = m_state.isCompleted();
    m_showOriginal->setText(localized(QStringLiteral("Show Original"), QStringLiteral("원문 보기")));
    m_showOriginal->setVisible(completed);
    m_copy->setVisible(completed);
    m_copy->setText(m_didCopy ? localized(QStringLiteral("Copied"), QStringLiteral("복사됨"))
                              : localized(QStringLiteral("Copy"), QStringLiteral("복사")));
    // A prominent button: filled with the accent colour, green while it reports a copy.
    const QColor tint = m_didCopy ? QColor(52, 199, 89) : palette().color(QPalette::Highlight);
    m_copy->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: white; border: none;"
                                         " border-radius: 5px; padding: 3px 12px; }")
                              .arg(tint.name()));
    m_close->setText(localized(QStringLiteral("Close"), QStringLiteral("닫기")));
}

// Every change of m_didCopy goes through here. The early return matters for leftover timers: a
// reset that comes when the feedback has already ended emits no second didCopyChanged.
void TranslationPopupView::setDidCopy(bool didCopy)
{
    if (didCopy == m_didCopy)
        return;
    m_didCopy = didCopy;
    updateButtons();
    Q_EMIT didCopyChanged();
}

void TranslationPopupView::copyTranslation()
{
    if (!m_state.isCompleted())
        return;
    // This is the full translation, even when the text area shows only its first 20000 characters.
    Q_EMIT copyRequested(m_state.result().translatedText);
    setDidCopy(true);
    // Each press ends the feedback of its own 0.5 s; an earlier press's reset is not cancelled.
    QTimer::singleShot(kCopyFeedbackMs, this, [this] { setDidCopy(false); });
}

void TranslationPopupView::setShowingOriginal(bool shown)
{
    if (shown == m_showingOriginal)
        return;
    // Set before the fade starts, because the fade's end compares against it. originalToggled is
    // emitted right away and does not wait for the fade, so a listener can resize the window while
    // the block is still changing.
    m_showingOriginal = shown;
    showOriginalBlock(shown, !AccessibilityPrefs::reduceMotion());
    Q_EMIT originalToggled(shown);
}

void TranslationPopupView::showOriginalBlock(bool shown, bool animated)
{
    // Only a completed result has a block. In other states the flag alone changes, and buildResult
    // applies it later.
    if (!m_originalBlock)
        return;
    QWidget *block = m_originalBlock;
    if (!animated) {
        // Removing the effect deletes it together with the fade it owns, so a fade still running
        // cannot change the block's visibility afterwards.
        block->setGraphicsEffect(nullptr);
        block->setVisible(shown);
        return;
    }
    // Fades in as it appears; fades out, then leaves the layout.
    auto *effect = new QGraphicsOpacityEffect(block);
    effect->setOpacity(shown ? 0.0 : 1.0);
    // The widget owns its effect and deletes the previous one here, which also ends a fade left
    // from an earlier toggle.
    block->setGraphicsEffect(effect);
    block->setVisible(true);
    auto *fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(kAnimationMs);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->setStartValue(shown ? 0.0 : 1.0);
    fade->setEndValue(shown ? 1.0 : 0.0);
    // With the block as context, this is not called once a rebuild has deleted the block.
    connect(fade, &QPropertyAnimation::finished, block, [this, block, shown] {
        if (m_showingOriginal != shown)
            return; // toggled again meanwhile; the newer change decides
        block->setGraphicsEffect(nullptr);
        block->setVisible(shown);
    });
    fade->start();
}

void TranslationPopupView::applyFonts()
{
    const double body = bodySize();
    const QList<QWidget *> widgets = m_content->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        const QVariant offset = widget->property(kFontRole);
        if (!offset.isValid())
            continue;
        const QFont font = FontManager::shared()->popupFont(body + offset.toDouble());
        widget->setFont(font);
        if (auto *area = qobject_cast<QTextEdit *>(widget))
            PopupText::configureDocument(*area->document(), font);
    }
    m_measured.clear();
    updateTextStretch();
}

// What the notice adds to the height of the content: its own height and the column spacing of 8
// below it, so a notice 16 high counts as 24. It is 0 when there is no notice.
double TranslationPopupView::lowConfidenceAllowance() const
{
    const QWidget *notice = m_content->findChild<QWidget *>(QStringLiteral("lowConfidence"));
    const auto *column = qobject_cast<QVBoxLayout *>(m_content->layout());
    if (!notice || !column || !m_state.isCompleted())
        return 0;
    return notice->sizeHint().height() + column->spacing();
}

double TranslationPopupView::contentOverhead() const
{
    // The card's padding, the spacing above the button row and the row itself.
    const QLayout *column = m_card->layout();
    if (!column || !m_buttonRow)
        return PopupGeometry::kContentOverhead;
    const QMargins margins = column->contentsMargins();
    const auto *box = qobject_cast<const QBoxLayout *>(column);
    return margins.top() + margins.bottom() + (box ? box->spacing() : 0) + m_buttonRow->sizeHint().height();
}

double TranslationPopupView::originalHeaderAllowance() const
{
    if (!m_originalBlock)
        return PopupGeometry::kOriginalTextHeader;
    // The column's spacing above the block, then the block without its text area: the divider, the header row
    // and the spacing between the three.
    const auto *column = qobject_cast<QVBoxLayout *>(m_content->layout());
    const auto *block = qobject_cast<QVBoxLayout *>(m_originalBlock->layout());
    const int columnSpacing = column ? column->spacing() : 0;
    int chrome = 0;
    if (block) {
        // Two gaps for exactly three items; another item in the block would need another gap here.
        chrome += 2 * block->spacing();
        for (int i = 0; i < block->count(); ++i) {
            QLayoutItem *item = block->itemAt(i);
            // The text area is left out because its height is measured from the text, not taken
            // from its size hint.
            if (item->widget() == m_originalArea)
                continue;
            chrome += item->sizeHint().height();
        }
    }
    // With a divider 3 high and a header row 18 high this gives 8 + (2 * 4 + 3 + 18) = 37.
    return columnSpacing + chrome;
}

double TranslationPopupView::measuredHeight(int which, const QString &text, const QFont &font, double width) const
{
    // Each resize of an animated frame asks again for the same few widths: a long text is laid out once for each.
    const QString key = QStringLiteral("%1|%2|%3").arg(which).arg(width).arg(font.key());
    const auto found = m_measured.constFind(key);
    if (found != m_measured.constEnd())
        return *found;
    if (m_measured.size() > 64)
        m_measured.clear();
    const double height = PopupText::measuredHeight(text, font, width);
    m_measured.insert(key, height);
    return height;
}

void TranslationPopupView::updateScrollBar(QTextEdit *area)
{
    if (!area || !m_state.isCompleted())
        return;
    // A text that fits its area at the area's whole width never has a scroll bar. Left to itself, a bar that
    // appeared while the area was small (the popup growing, the original fading in) narrows the text, which
    // then wraps onto one more line and keeps the bar when the area has reached the height the text needs.
    const bool original = area == m_originalArea;
    const QString &text = original ? m_state.result().sourceText : m_state.result().translatedText;
    const QRect box = area->contentsRect();
    const bool fits = box.width() > 0
        && measuredHeight(original ? 1 : 0, text, area->document()->defaultFont(), box.width()) <= box.height();
    const Qt::ScrollBarPolicy policy = fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    if (area->verticalScrollBarPolicy() != policy)
        area->setVerticalScrollBarPolicy(policy);
}

void TranslationPopupView::updateTextStretch()
{
    updateScrollBar(m_translationArea);
    updateScrollBar(m_originalArea);
    auto *column = qobject_cast<QVBoxLayout *>(m_content->layout());
    if (!column || !m_translationArea || !m_originalBlock)
        return;
    const double scale = PopupGeometry::fontScale(storedPopupFontSize());
    const double textWidth = std::max(1, width() - int(PopupGeometry::kContentPaddingTotal));
    const QFont font = m_translationArea->font();
    const double translated = std::min(PopupGeometry::kMaxTranslatedHeight * scale,
                                       measuredHeight(0, m_state.result().translatedText, font, textWidth));
    const double original = std::min(PopupGeometry::kMaxOriginalHeight * scale,
                                     measuredHeight(1, m_state.result().sourceText, font, textWidth));
    const int columnSpacing = column->spacing();
    column->setStretch(column->indexOf(m_translationArea), std::max(1, int(translated)));
    column->setStretch(column->indexOf(m_originalBlock),
                       std::max(1, int(original + originalHeaderAllowance() - columnSpacing)));
}

bool TranslationPopupView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && (watched == m_translationArea || watched == m_originalArea))
        updateScrollBar(static_cast<QTextEdit *>(watched));
    return QWidget::eventFilter(watched, event);
}

void TranslationPopupView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The width decides where the lines wrap, so the needed heights, and with them the shares,
    // change with it.
    updateTextStretch();
}

void TranslationPopupView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The Copy button's style sheet holds the accent colour as fixed text and would keep the old
    // one after a palette change.
    if (event->type() == QEvent::PaletteChange)
        updateButtons();
}
