#include "screens/history/HistoryRowView.h"

#include "core/settings/UiLanguage.h"
#include "platform/icons/SymbolIcon.h"
#include "platform/selection/Clipboard.h"
#include "screens/history/HistoryRowContent.h"
#include "screens/style/LineLimitedLabel.h"
#include "screens/style/ProminentColors.h"
#include "screens/style/TextStyle.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kRowPadding = 4;       // above and below the row
constexpr int kRowSidePadding = 10;  // the list cell's own inset
constexpr int kRowSpacing = 4;
constexpr int kBlockSpacing = 4;
constexpr int kBlockPadding = 4;
constexpr int kButtonSpacing = 12;
constexpr int kButtonTopPadding = 4;
constexpr qreal kRowCornerRadius = 6;

// A symbol the height of `font`'s capital letters and a little more, as a caption symbol sits in its line.
QLabel *symbolLabel(const QString &symbol, const QColor &color, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Two pixels less than the font height, but at least 9: a height of 16 gives a side of 14, a
    // height of 10 gives 9 rather than 8.
    const int side = std::max(9, QFontMetrics(font).height() - 2);
    label->setPixmap(symbolIcon(symbol, color).pixmap(QSize(side, side)));
    label->setFixedSize(side, side);
    return label;
}

QLabel *captionLabel(const QString &text, TextStyle style, Foreground tone, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Without this QLabel guesses the format and would render text that looks like HTML as markup.
    label->setTextFormat(Qt::PlainText);
    SecondaryLook::apply(label, style, tone);
    return label;
}

} // namespace

// The layout must exist before the two build calls, and the header goes first because each call
// appends its part at the bottom of m_layout.
HistoryRowView::HistoryRowView(const TranslationRecord &record, bool isExpanded, QWidget *parent)
    : QWidget(parent), m_record(record), m_expanded(isExpanded)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(kRowSidePadding, kRowPadding, kRowSidePadding, kRowPadding);
    m_layout->setSpacing(kRowSpacing);
    buildHeader();
    buildBody();
}

// Runs once, from the constructor. The status and language labels are not kept, since the record
// never changes; only m_chevron and m_time are stored for later updates.
void HistoryRowView::buildHeader()
{
    const HistoryRowContent::Content content = HistoryRowContent::rowContent(m_record, m_expanded,
                                                                             QDateTime::currentDateTime());
    const QPalette &palette = this->palette();
    const QFont caption = SecondaryLook::font(TextStyle::Caption, font());
    const QFont caption2 = SecondaryLook::font(TextStyle::Caption2, font());

    auto *header = new QHBoxLayout();
    header->setContentsMargins(0, 0, 0, 0);
    const QColor status = content.success ? SecondaryLook::success(palette) : SecondaryLook::failure(palette);
    header->addWidget(symbolLabel(content.statusSymbol, status, caption, this), 0, Qt::AlignVCenter);
    if (content.sourceLanguageName) {
        header->addWidget(captionLabel(*content.sourceLanguageName, TextStyle::Caption, Foreground::Secondary, this));
        header->addWidget(symbolLabel(QStringLiteral("arrow.right"),
                                      SecondaryLook::foreground(Foreground::Secondary, palette), caption2, this),
                          0, Qt::AlignVCenter);
    }
    header->addWidget(captionLabel(content.targetLanguageName, TextStyle::Caption, Foreground::Secondary, this));
    // The stretch takes the spare width, which puts the languages at the left edge and the chevron
    // and time at the right.
    header->addStretch(1);
    m_chevron = new QLabel(this);
    header->addWidget(m_chevron, 0, Qt::AlignVCenter);
    m_time = captionLabel(content.timeText, TextStyle::Caption, Foreground::Tertiary, this);
    header->addWidget(m_time);
    m_layout->addLayout(header);
    // Needs m_chevron, created above, and gives it its first picture and size.
    updateChevron();
}

// Sets the picture from m_expanded, so setExpanded must store the new state before calling it. The
// chosen name is kept in m_chevronSymbol, because a pixmap can't tell which symbol it shows.
void HistoryRowView::updateChevron()
{
    m_chevronSymbol = m_expanded ? QStringLiteral("chevron.up") : QStringLiteral("chevron.down");
    const QFont caption2 = SecondaryLook::font(TextStyle::Caption2, font());
    const int side = std::max(9, QFontMetrics(caption2).height() - 2);
    m_chevron->setPixmap(
        symbolIcon(m_chevronSymbol, SecondaryLook::foreground(Foreground::Tertiary, palette())).pixmap(QSize(side, side)));
    m_chevron->setFixedSize(side, side);
}

// The label becomes a child of m_body, so the current body must exist first and the label goes
// away with it. A selectable text takes mouse events for itself, which is why each label made here
// is also watched for taps.
LineLimitedLabel *HistoryRowView::addText(QVBoxLayout *layout, const QString &text, int maxLines, bool selectable)
{
    auto *label = new LineLimitedLabel(text, maxLines, m_body);
    if (selectable) {
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        label->setCursor(Qt::IBeamCursor);
    }
    // The row's own menu, not the label's copy menu.
    label->setContextMenuPolicy(Qt::NoContextMenu);
    watchForTaps(label);
    layout->addWidget(label);
    return label;
}

void HistoryRowView::buildBody()
{
    if (m_body) {
        m_layout->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_main = nullptr;
    m_source = nullptr;
    m_copyTranslation = nullptr;
    m_copyOriginal = nullptr;

    const HistoryRowContent::Content content = HistoryRowContent::rowContent(m_record, m_expanded,
                                                                             QDateTime::currentDateTime());
    m_body = new QWidget(this);
    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(kRowSpacing);

    const QColor failure = SecondaryLook::failure(palette());
    const auto labelledBlock = [&](const QString &title) {
        auto *block = new QVBoxLayout();
        block->setSpacing(kBlockSpacing);
        block->setContentsMargins(0, kBlockPadding, 0, kBlockPadding);
        QLabel *caption = captionLabel(title, TextStyle::Caption, Foreground::Secondary, m_body);
        watchForTaps(caption);
        block->addWidget(caption);
        body->addLayout(block);
        return block;
    };

    if (content.main) {
        const HistoryRowContent::MainText &main = *content.main;
        QVBoxLayout *target = main.labelled
            ? labelledBlock(localized(QStringLiteral("Translation"), QStringLiteral("번역문")))
            : body;
        m_main = addText(target, main.text, main.maxLines, main.selectable);
        if (main.kind == HistoryRowContent::MainText::Kind::Error)
            SecondaryLook::setTextColor(m_main, failure);
    }
    if (content.divider) {
        QWidget *line = SecondaryLook::makeDivider(m_body);
        body->addWidget(line);
    }
    if (content.source) {
        if (m_expanded) {
            QVBoxLayout *block = labelledBlock(localized(QStringLiteral("Original"), QStringLiteral("원문")));
            m_source = addText(block, *content.source, content.sourceMaxLines, true);
            SecondaryLook::setTextColor(m_source, SecondaryLook::foreground(Foreground::Secondary, palette()));
        } else {
            m_source = addText(body, *content.source, content.sourceMaxLines, false);
            SecondaryLook::apply(m_source, TextStyle::Caption, Foreground::Secondary);
        }
    }
    if (content.copyTranslationButton || content.copyOriginalButton) {
        auto *buttons = new QHBoxLayout();
        buttons->setSpacing(kButtonSpacing);
        buttons->setContentsMargins(0, kButtonTopPadding, 0, 0);
        const QFont small = SecondaryLook::font(TextStyle::Caption, font());
        if (content.copyTranslationButton) {
            m_copyTranslation = new QPushButton(localized(QStringLiteral("Copy Translation"), QStringLiteral("번역문 복사")), m_body);
            m_copyTranslation->setFont(small);
            // The prominent button: the accent colour behind the text, drawn as given (a style would lighten it)
            // and dark enough for its text to read.
            m_copyTranslation->setStyleSheet(
                ProminentColors::forPalette(palette()).styleSheet(QStringLiteral("3px 12px")));
            SecondaryLook::giveTextRoom(m_copyTranslation);
            const QString text = *m_record.translatedText;
            connect(m_copyTranslation, &QPushButton::clicked, this, [text] { Clipboard::writePlainText(text); });
            buttons->addWidget(m_copyTranslation);
        }
        if (content.copyOriginalButton) {
            m_copyOriginal = new QPushButton(localized(QStringLiteral("Copy Original"), QStringLiteral("원문 복사")), m_body);
            m_copyOriginal->setFont(small);
            SecondaryLook::giveTextRoom(m_copyOriginal);
            const QString text = m_record.sourceText;
            connect(m_copyOriginal, &QPushButton::clicked, this, [text] { Clipboard::writePlainText(text); });
            buttons->addWidget(m_copyOriginal);
        }
        buttons->addStretch(1);
        body->addLayout(buttons);
    }
    m_layout->addWidget(m_body);
}

// An unchanged state returns early, which spares the body and any text selected in it. Otherwise
// m_expanded is stored first, since both calls below read it.
void HistoryRowView::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    updateChevron();
    buildBody();
}

void HistoryRowView::setAlternate(bool alternate)
{
    if (alternate == m_alternate)
        return;
    m_alternate = alternate;
    update();
}

// Computes the row's content for the given time and uses only its time text. The label is written
// only when the words differ, so a periodic call usually costs no repaint.
void HistoryRowView::refreshTime(const QDateTime &now)
{
    const QString text = HistoryRowContent::rowContent(m_record, m_expanded, now).timeText;
    if (m_time->text() != text)
        m_time->setText(text);
}

void HistoryRowView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(m_alternate ? QPalette::AlternateBase : QPalette::Base));
    painter.drawRoundedRect(QRectF(rect()), kRowCornerRadius, kRowCornerRadius);
}

// Only the left button starts a tap, but every press is accepted, so that it doesn't travel on to
// the widgets behind the row.
void HistoryRowView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPosition = event->globalPosition().toPoint();
    }
    event->accept();
}

// A tap is a left press and release that stay closer together than the drag distance and end
// inside the row. With a drag distance of 10, a move of 4 across and 5 down (9) still counts,
// while 5 and 5 (10) does not.
void HistoryRowView::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton
        && (event->globalPosition().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance();
    // Cleared before the signal goes out and for any button, so one press gives at most one tap.
    m_pressed = false;
    event->accept();
    if (click && rect().contains(event->position().toPoint()))
        Q_EMIT tapped();
}

// Passes on the global position, which is what the receiver needs to place a popup menu.
void HistoryRowView::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    Q_EMIT contextMenuRequested(event->globalPos());
}

// The filter may sit on any child, but eventFilter acts only on labels whose text can be selected
// by mouse.
void HistoryRowView::watchForTaps(QWidget *child)
{
    child->installEventFilter(this);
}

bool HistoryRowView::eventFilter(QObject *watched, QEvent *event)
{
    // Selectable texts take the mouse themselves: a click on one that selects nothing is still a tap on the row.
    auto *label = qobject_cast<QLabel *>(watched);
    // Other labels ignore mouse presses, so Qt hands those up to the row's own handlers. Treating
    // them here as well would handle the same click twice.
    if (!label || !(label->textInteractionFlags() & Qt::TextSelectableByMouse))
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressed = true;
            m_pressPosition = mouse->globalPosition().toPoint();
        }
    } else if (event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The same distance rule as in mouseReleaseEvent, measured in global positions, so it
        // doesn't matter which widget saw the press.
        const bool click = m_pressed && mouse->button() == Qt::LeftButton
            && (mouse->globalPosition().toPoint() - m_pressPosition).manhattanLength() < QApplication::startDragDistance();
        m_pressed = false;
        if (click && !label->hasSelectedText()) {
            // After the label has seen the release, so that a tap that rebuilds the row never pulls it away
            // from under its own event.
            QMetaObject::invokeMethod(this, &HistoryRowView::tapped, Qt::QueuedConnection);
        }
    }
    // The base class returns false, so the label still gets each event and selecting text goes on
    // working.
    return QWidget::eventFilter(watched, event);
}
