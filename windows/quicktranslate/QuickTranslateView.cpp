#include "windows/quicktranslate/QuickTranslateView.h"

#include "core/fonts/FontManager.h"
#include "core/history/TranslationHistoryManager.h"
#include "core/pipeline/TranslationCoordinator.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SupportedLanguage.h"
#include "core/settings/UiLanguage.h"
#include "platform/accessibility/AccessibilityPrefs.h"
#include "platform/accessibility/ScreenReaderAnnouncer.h"
#include "platform/fonts/ApplicationFonts.h"
#include "platform/icons/SymbolIcon.h"
#include "windows/card/CardLabels.h"
#include "windows/card/PopupCard.h"
#include "windows/card/ProgressSpinner.h"
#include "windows/pickers/LanguageOptionRow.h"
#include "windows/popup/PopupGeometry.h"
#include "windows/quicktranslate/QuickTranslateEditor.h"
#include "windows/quicktranslate/QuickTranslateLimits.h"

#include <QComboBox>
#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPropertyAnimation>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The source code for automatic detection. It names no language, so quickTranslateSubmit turns it
// into an absent source language.
const QString kAuto = QStringLiteral("auto");
// Widgets whose text is drawn in the popup font.
const char *const kPopupFontRole = "quilloraPopupFont";
constexpr double kCaptionSize = 12;
constexpr double kCaption2Size = 11;
// Where the editors' text starts inside them (their document margin): the result area's other texts line up.
constexpr int kTextInset = 4;

// The palette's text colour made partly transparent, so it suits light and dark palettes alike.
// Widgets take the colour when they are built.
QColor textColor(const QPalette &palette, double alpha)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(float(alpha));
    return color;
}
// Kept above 4.5:1 against the card for the small footer text.
QColor secondaryColor(const QPalette &palette) { return textColor(palette, 0.72); }
QColor tertiaryColor(const QPalette &palette) { return textColor(palette, 0.6); }

// The system's green, in its darker form on a light background so that it stays readable.
QColor greenFor(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightnessF() > 0.5 ? QColor(36, 138, 61) : QColor(48, 209, 88);
}

QWidget *divider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    // Makes Qt fill the line with the palette's Window colour, which is why the divider's colour
    // is set in that role.
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, textColor(parent->palette(), 0.15));
    line->setPalette(palette);
    return line;
}

// Read from the settings at each call, so a changed size takes effect the next time applyFonts
// runs.
double popupFontSize()
{
    return PopupGeometry::effectiveFontSize(AppSettings::shared().popupFontSize());
}

QString hintText()
{
    return localized(QStringLiteral("ESC: close  \u00B7  Enter: translate  \u00B7  \u21E7Enter: new line  \u00B7  Ctrl+/: swap"),
                     QStringLiteral("ESC: 닫기  \u00B7  Enter: 번역  \u00B7  \u21E7Enter: 줄바꿈  \u00B7  Ctrl+/: 언어 전환"));
}

void clearLayoutOf(QWidget *area)
{
    // A widget that has a layout does not accept a second one, so the old one goes first. This
    // deletes the layout only; the widgets in it remain children of the area.
    delete area->layout();
    // An old child may be in the middle of delivering an event: it leaves at once and goes later.
    const QList<QWidget *> old = area->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Without its parent the child is no longer found by applyFonts. It is hidden first, because a
    // widget without a parent is a window of its own.
    for (QWidget *child : old) {
        child->hide();
        child->setParent(nullptr);
        child->deleteLater();
    }
}

} // namespace

QuickTranslateView::QuickTranslateView(TranslationCoordinator *coordinator, QuickTranslateServices services,
                                       QWidget *parent)
    : QWidget(parent), m_coordinator(coordinator), m_services(services.withDefaults())
{
    const AppSettings &settings = AppSettings::shared();
    m_sourceLanguageCode = settings.sourceLanguageCode();
    m_targetLanguageCode = settings.targetLanguageCode();

    setAttribute(Qt::WA_TranslucentBackground);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_card = new PopupCard(this);
    m_card->setObjectName(QStringLiteral("card"));
    outer->addWidget(m_card);
    m_announcer = new ScreenReaderAnnouncer(m_card);

    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buildLanguageBar(column);
    column->addWidget(divider(m_card));
    buildWorkArea(column);
    column->addWidget(divider(m_card));
    buildFooter(column);

    m_copyFeedbackTimer.setSingleShot(true);
    m_copyFeedbackTimer.setInterval(kCopyFeedbackMs);
    connect(&m_copyFeedbackTimer, &QTimer::timeout, this, [this] { setDidCopyResult(false); });
    connect(m_coordinator, &TranslationCoordinator::stateChanged, this, [this] {
        m_notice.clear(); // the newest news shows
        rebuildResult();
    });

    rebuildResult();
    rebuildFooter();
    applyFonts();
}

QuickTranslateView::~QuickTranslateView()
{
    // A listener that is still called afterwards finds its handle cancelled and stops.
    cancelAutoCopyTask();
}

void QuickTranslateView::buildLanguageBar(QVBoxLayout *column)
{
    auto *bar = new QWidget(m_card);
    bar->setObjectName(QStringLiteral("languageBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 10);

    m_sourcePicker = new QComboBox(bar);
    m_sourcePicker->setObjectName(QStringLiteral("sourcePicker"));
    m_sourcePicker->addItem(localized(QStringLiteral("Auto Detect"), QStringLiteral("자동 감지")), kAuto);
    // The separator takes a row of its own, so a language's row number differs between the two
    // pickers; rows are therefore looked up by their data.
    m_sourcePicker->insertSeparator(1);
    m_targetPicker = new QComboBox(bar);
    m_targetPicker->setObjectName(QStringLiteral("targetPicker"));
    for (const SupportedLanguage &language : supportedLanguages()) {
        languageOptionRow(m_sourcePicker, language);
        languageOptionRow(m_targetPicker, language);
    }
    m_sourcePicker->setAccessibleName(localized(QStringLiteral("Source language"), QStringLiteral("소스 언어 선택")));
    m_targetPicker->setAccessibleName(
        localized(QStringLiteral("Target language"), QStringLiteral("번역 대상 언어 선택")));

    m_swapButton = new QToolButton(bar);
    m_swapButton->setObjectName(QStringLiteral("swapButton"));
    m_swapButton->setIcon(symbolIcon(QStringLiteral("arrow.left.arrow.right")));
    m_swapButton->setIconSize(QSize(int(kCaptionSize), int(kCaptionSize)));
    m_swapButton->setAccessibleName(localized(QStringLiteral("Swap Languages"), QStringLiteral("언어 교체")));
    // Reached with Tab but not by a click, so clicking the button leaves the keyboard in the
    // editor. The pickers do the same.
    m_swapButton->setFocusPolicy(Qt::TabFocus);

    for (QComboBox *picker : {m_sourcePicker, m_targetPicker}) {
        picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Sized for 6 characters instead of the longest language name, so that long names do not
        // widen the panel.
        picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        picker->setMinimumContentsLength(6);
        picker->setFocusPolicy(Qt::TabFocus);
    }
    row->addWidget(m_sourcePicker, 1);
    row->addWidget(m_swapButton, 0);
    row->addWidget(m_targetPicker, 1);
    column->addWidget(bar);

    selectCodes();
    // Unlike currentIndexChanged, activated is sent for a user's choice only, so selectCodes does
    // not lead back into the setters.
    connect(m_sourcePicker, &QComboBox::activated, this,
            [this](int index) { setSourceLanguageCode(m_sourcePicker->itemData(index).toString()); });
    connect(m_targetPicker, &QComboBox::activated, this,
            [this](int index) { setTargetLanguageCode(m_targetPicker->itemData(index).toString()); });
    connect(m_swapButton, &QToolButton::clicked, this, &QuickTranslateView::swapQuickTranslateLanguages);
}

void QuickTranslateView::buildWorkArea(QVBoxLayout *column)
{
    auto *work = new QWidget(m_card);
    work->setObjectName(QStringLiteral("workArea"));
    auto *stack = new QVBoxLayout(work);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    auto *editorBox = new QWidget(work);
    auto *editorLayout = new QVBoxLayout(editorBox);
    editorLayout->setContentsMargins(12, 4, 12, 4);
    auto *editor = new QuickTranslateEditor(editorBox);
    connect(editor, &QuickTranslateEditor::insertRefused, this,
            [this](qsizetype characters) { showNotice(QuickTranslateLimits::pasteTooLongMessage(characters)); });
    m_editor = editor;
    m_editor->setObjectName(QStringLiteral("editor"));
    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->viewport()->setAutoFillBackground(false);
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    const QString placeholder =
        localized(QStringLiteral("Type text to translate..."), QStringLiteral("번역할 텍스트를 입력하세요..."));
    m_editor->setPlaceholderText(placeholder);
    m_editor->setAccessibleName(placeholder);
    QPalette editorPalette = m_editor->palette();
    editorPalette.setColor(QPalette::PlaceholderText, secondaryColor(palette()));
    m_editor->setPalette(editorPalette);
    m_editor->setProperty(kPopupFontRole, true);
    editorLayout->addWidget(m_editor);
    stack->addWidget(editorBox, 2);

    stack->addWidget(divider(work));

    m_resultArea = new QWidget(work);
    m_resultArea->setObjectName(QStringLiteral("resultArea"));
    stack->addWidget(m_resultArea, 3);
    column->addWidget(work, 1);
}

// Makes only the empty strip; rebuildFooter fills it and fixes its height.
void QuickTranslateView::buildFooter(QVBoxLayout *column)
{
    m_footer = new QWidget(m_card);
    m_footer->setObjectName(QStringLiteral("footer"));
    column->addWidget(m_footer);
}

void QuickTranslateView::rebuildResult()
{
    clearLayoutOf(m_resultArea);
    auto *layout = new QVBoxLayout(m_resultArea);
    layout->setContentsMargins(12, 4, 12, 4);
    const TranslationState state = m_notice.isEmpty() ? m_coordinator->state() : TranslationState::failed(m_notice);
    switch (state.kind()) {
    case TranslationState::Kind::Idle: {
        QLabel *idle = CardLabels::plain(
            localized(QStringLiteral("Translation will appear here"), QStringLiteral("번역 결과가 여기에 표시됩니다")),
            m_resultArea);
        idle->setObjectName(QStringLiteral("idleText"));
        idle->setProperty(kPopupFontRole, true);
        idle->setContentsMargins(kTextInset, kTextInset, 0, 0);
        CardLabels::useColor(idle, tertiaryColor(palette()));
        layout->addWidget(idle, 0, Qt::AlignLeft | Qt::AlignTop);
        layout->addStretch(1);
        break;
    }
    case TranslationState::Kind::Recognizing:
        layout->addStretch(1);
        break;
    case TranslationState::Kind::Translating: {
        auto *row = new QHBoxLayout();
        row->setContentsMargins(kTextInset, kTextInset, 0, 0);
        row->setSpacing(8);
        row->addWidget(new ProgressSpinner(m_resultArea), 0, Qt::AlignVCenter);
        const QString text = localized(QStringLiteral("Translating..."), QStringLiteral("번역 중..."));
        QLabel *label = CardLabels::plain(text, m_resultArea);
        label->setObjectName(QStringLiteral("progressText"));
        label->setAccessibleName(text);
        label->setProperty(kPopupFontRole, true);
        CardLabels::useColor(label, secondaryColor(palette()));
        row->addWidget(label, 0, Qt::AlignVCenter);
        row->addStretch(1);
        layout->addLayout(row);
        layout->addStretch(1);
        m_announcer->announce(text);
        break;
    }
    case TranslationState::Kind::Completed: {
        auto *text = new QPlainTextEdit(m_resultArea);
        text->setObjectName(QStringLiteral("translatedText"));
        text->setReadOnly(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        text->setFrameShape(QFrame::NoFrame);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->viewport()->setAutoFillBackground(false);
        text->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
        text->setFocusPolicy(Qt::ClickFocus);
        text->setPlainText(state.result().translatedText);
        text->setAccessibleName(localized(QStringLiteral("Translation"), QStringLiteral("번역문")));
        text->setAccessibleDescription(state.result().translatedText);
        text->setProperty(kPopupFontRole, true);
        layout->addWidget(text, 1);
        m_announcer->announce(state.result().translatedText);
        break;
    }
    case TranslationState::Kind::Failed: {
        layout->addStretch(1);
        const QColor secondary = secondaryColor(palette());
        QLabel *icon = CardLabels::symbol(QStringLiteral("exclamationmark.triangle"), int(popupFontSize() + 4),
                                          secondary, m_resultArea);
        icon->setObjectName(QStringLiteral("failureIcon"));
        layout->addWidget(icon, 0, Qt::AlignHCenter);
        layout->addSpacing(4);
        QLabel *message = CardLabels::plain(state.message(), m_resultArea);
        message->setObjectName(QStringLiteral("failureMessage"));
        message->setWordWrap(true);
        message->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        message->setProperty(kPopupFontRole, true);
        CardLabels::useColor(message, secondary);
        // The whole width, so that a long message wraps instead of being cut.
        message->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        layout->addWidget(message);
        layout->addStretch(1);
        m_announcer->announce(state.message());
        break;
    }
    }
    applyFonts();
}

// Shows either the copy feedback or the key hint, as m_didCopyResult says, and fades the new item
// in. Callers set the flag first.
void QuickTranslateView::rebuildFooter()
{
    clearLayoutOf(m_footer);
    auto *row = new QHBoxLayout(m_footer);
    // The 6 above and below are the 12 that the fixed height further down adds to the font's line
    // height; change them together.
    row->setContentsMargins(16, 6, 16, 6);
    row->setSpacing(4);
    auto *item = new QWidget(m_footer);
    item->setObjectName(m_didCopyResult ? QStringLiteral("copiedFeedback") : QStringLiteral("hint"));
    auto *itemRow = new QHBoxLayout(item);
    itemRow->setContentsMargins(0, 0, 0, 0);
    itemRow->setSpacing(4);
    const QFont font = ApplicationFonts::systemFont(kCaption2Size);
    if (m_didCopyResult) {
        const QColor green = greenFor(palette());
        itemRow->addWidget(CardLabels::symbol(QStringLiteral("checkmark"), int(kCaption2Size), green, item));
        QLabel *copied = CardLabels::plain(localized(QStringLiteral("Copied"), QStringLiteral("복사됨")), item);
        copied->setObjectName(QStringLiteral("copiedText"));
        copied->setFont(font);
        CardLabels::useColor(copied, green);
        itemRow->addWidget(copied);
    } else {
        QLabel *hint = CardLabels::plain(hintText(), item);
        hint->setObjectName(QStringLiteral("hintText"));
        hint->setFont(font);
        CardLabels::useColor(hint, tertiaryColor(palette()));
        itemRow->addWidget(hint);
    }
    row->addWidget(item);
    row->addStretch(1);
    // The footer's own height stays the same whichever item it shows.
    m_footer->setFixedHeight(QFontMetrics(font).height() + 12 + 2);

    // Nothing fades while the view is not visible, as at the first build in the constructor.
    if (!AccessibilityPrefs::reduceMotion() && isVisible()) {
        auto *effect = new QGraphicsOpacityEffect(item);
        effect->setOpacity(0);
        item->setGraphicsEffect(effect);
        // A child of the item, so a footer rebuilt in the middle of a fade takes its animation
        // along when the item is deleted.
        auto *fade = new QPropertyAnimation(effect, "opacity", item);
        fade->setDuration(kFooterAnimationMs);
        fade->setEasingCurve(QEasingCurve::InOutQuad);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        // Taking the effect off deletes it, and the text is drawn directly again. With the item as
        // context, the handler cannot run after the item is gone.
        connect(fade, &QPropertyAnimation::finished, item, [item] { item->setGraphicsEffect(nullptr); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void QuickTranslateView::applyFonts()
{
    const QFont font = FontManager::shared()->popupFont(popupFontSize());
    // Searches all levels below the view, so the editor is set again too and follows a changed
    // size together with the result.
    for (QWidget *widget : findChildren<QWidget *>()) {
        if (widget->property(kPopupFontRole).toBool())
            widget->setFont(font);
    }
}

void QuickTranslateView::selectCodes()
{
    // Keeps the pickers' index signals quiet, since the codes are already the truth and the
    // pickers only show them.
    const QSignalBlocker sourceBlocker(m_sourcePicker);
    const QSignalBlocker targetBlocker(m_targetPicker);
    // A code without a row gives -1, and the picker then shows no choice while the member keeps
    // the code.
    m_sourcePicker->setCurrentIndex(m_sourcePicker->findData(m_sourceLanguageCode));
    m_targetPicker->setCurrentIndex(m_targetPicker->findData(m_targetLanguageCode));
    // Automatic detection cannot become a target language, so there is nothing to swap.
    m_swapButton->setEnabled(m_sourceLanguageCode != kAuto);
}

// Starts no request: a result on screen stays until the next submit.
void QuickTranslateView::setSourceLanguageCode(const QString &code)
{
    m_sourceLanguageCode = code;
    selectCodes();
}

void QuickTranslateView::setTargetLanguageCode(const QString &code)
{
    m_targetLanguageCode = code;
    selectCodes();
}

QString QuickTranslateView::inputText() const
{
    // toPlainText gives the line breaks Shift+Return made as "\n".
    return m_editor->toPlainText();
}

void QuickTranslateView::showNotice(const QString &message)
{
    m_notice = message;
    rebuildResult();
}

void QuickTranslateView::quickTranslateSubmit()
{
    const QString text = inputText().trimmed();
    if (text.isEmpty())
        return;
    // Past the bound no engine takes the text: it is not sent (nor recorded), and the result area says why.
    const qsizetype characters = QuickTranslateLimits::characterCount(text);
    if (characters > QuickTranslateLimits::kMaxRequestCharacters) {
        showNotice(QuickTranslateLimits::tooLongMessage(characters));
        return;
    }
    m_coordinator->setSourceLanguage(m_sourceLanguageCode == kAuto
                                         ? std::nullopt
                                         : std::optional<Language>(Language::fromIdentifier(m_sourceLanguageCode)));
    m_coordinator->setTargetLanguage(Language::fromIdentifier(m_targetLanguageCode));
    cancelAutoCopyTask();
    m_coordinator->translateText(text);
    const TaskHandle task = TaskHandle::create();
    m_autoCopyTask = task;
    watchState(task, text);
}

// Follows the coordinator's states until the request completes, fails or falls back to idle. The
// listener returns true to go on and false to end; the task handle tells it whether it is still
// wanted.
void QuickTranslateView::watchState(const TaskHandle &task, const QString &requestText)
{
    TranslationCoordinator::StateStream stream;
    m_coordinator->attachStateContinuation(stream.continuation());
    QPointer<QuickTranslateView> self = this;
    // Clears the handle only while it is still this request's, since a newer submit may have
    // stored its own. It may run twice, from a final state and from the stream: the second time
    // the handle differs and nothing happens.
    auto finish = [self, task] {
        if (self && self->m_autoCopyTask == task)
            self->m_autoCopyTask = TaskHandle();
    };
    stream.listen(
        this,
        [self, task, requestText, finish](const TranslationState &state) {
            // The view may be gone, or the request replaced or hidden away, by the time a state
            // arrives.
            if (!self || task.isCancelled())
                return false;
            TranslationCoordinator *coordinator = self->m_coordinator;
            switch (state.kind()) {
            case TranslationState::Kind::Recognizing:
            case TranslationState::Kind::Translating:
                return true;
            case TranslationState::Kind::Completed: {
                const TranslationResult &result = state.result();
                // Carries the engine's name only, none of the text.
                self->m_services.sendSignal(QStringLiteral("quickTranslateCompleted"),
                                            {{QStringLiteral("engine"), coordinator->translationProvider()->name()}});
                // Without a history nothing is recorded, and the rest goes on. The source language
                // is passed only when the result has one.
                if (TranslationHistoryManager *history = self->m_services.historyManager()) {
                    history->recordTranslationSuccess(
                        result.sourceText, result.translatedText,
                        result.sourceLanguage ? std::optional<QString>(result.sourceLanguage->minimalIdentifier())
                                              : std::nullopt,
                        coordinator->targetLanguage().minimalIdentifier());
                }
                // The setting counts as it stands when the translation arrives, not when it was
                // asked for.
                if (AppSettings::shared().autoCopyToClipboard()) {
                    self->m_services.copyToClipboard(result.translatedText);
                    self->showQuickCopyFeedback();
                }
                finish();
                return false;
            }
            case TranslationState::Kind::Failed:
                // A failed state has no result to take the source text from, so the submitted text
                // was captured for this.
                if (TranslationHistoryManager *history = self->m_services.historyManager())
                    history->recordTranslationFailure(requestText, state.message(),
                                                      coordinator->targetLanguage().minimalIdentifier());
                finish();
                return false;
            case TranslationState::Kind::Idle:
                // The request was given up, for instance by a swap, so nothing is recorded or
                // copied.
                finish();
                return false;
            }
            return false;
        },
        finish);
}

// Ends the watching only: the coordinator goes on with its request, and the result area still
// shows the outcome.
void QuickTranslateView::cancelAutoCopyTask()
{
    if (m_autoCopyTask) {
        m_autoCopyTask.cancel();
        m_autoCopyTask = TaskHandle();
    }
}

void QuickTranslateView::copyQuickTranslateResult()
{
    const TranslationState &state = m_coordinator->state();
    // While a request runs, after a failure or before the first request there is nothing to copy,
    // and the clipboard stays as it was.
    if (!state.isCompleted())
        return;
    m_services.copyToClipboard(state.result().translatedText);
    showQuickCopyFeedback();
}

void QuickTranslateView::showQuickCopyFeedback()
{
    setDidCopyResult(true);
    m_copyFeedbackTimer.start(); // restarts: several copies in a row keep "Copied" until 0.4 s after the last
}

void QuickTranslateView::setDidCopyResult(bool didCopy)
{
    // Copying again while "Copied" shows only restarts the timer; the footer is neither rebuilt
    // nor faded in a second time.
    if (didCopy == m_didCopyResult)
        return;
    // Set before rebuildFooter, which reads it to choose the item.
    m_didCopyResult = didCopy;
    rebuildFooter();
    Q_EMIT didCopyResultChanged();
}

// Exchanges the languages and, when a result is there, makes it the new input: Korean to English
// with the result "Hello" becomes English to Korean with "Hello" in the editor. No new request
// starts.
void QuickTranslateView::swapQuickTranslateLanguages()
{
    // The disabled button stops clicks only; this covers calls that come another way.
    if (m_sourceLanguageCode == kAuto)
        return;
    std::swap(m_sourceLanguageCode, m_targetLanguageCode);
    selectCodes();
    if (m_coordinator->state().isCompleted()) {
        // The text has to reach the editor before the state goes to idle, which drops the result.
        m_editor->setPlainText(m_coordinator->state().result().translatedText);
        // A task still held is cancelled and let go first, so that it does not report over the
        // idle state.
        if (m_coordinator->currentTask()) {
            m_coordinator->currentTask().cancel();
            m_coordinator->setCurrentTask(TaskHandle());
        }
        m_coordinator->setState(TranslationState::idle());
    }
}

void QuickTranslateView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Makes up for the footer that hideEvent left unbuilt.
    if (m_footerStale) {
        m_footerStale = false;
        rebuildFooter();
    }
    // Typing can start at once at each showing, wherever the focus was before.
    m_editor->setFocus(Qt::OtherFocusReason);
}

void QuickTranslateView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A request that finishes while the view is hidden is therefore not recorded, signalled or
    // copied.
    cancelAutoCopyTask();
    // The feedback ends with the view's time on screen: a panel shown again never starts with a stale "Copied".
    m_copyFeedbackTimer.stop();
    if (m_didCopyResult) {
        // Nothing is built while Qt hides the widgets: the footer follows at the next showing.
        m_didCopyResult = false;
        m_footerStale = true;
        Q_EMIT didCopyResultChanged();
    }
}
