#include "screens/history/HistoryView.h"

#include "core/history/TranslationHistoryManager.h"
#include "core/settings/UiLanguage.h"
#include "platform/accessibility/AccessibilityPrefs.h"
#include "platform/icons/SymbolIcon.h"
#include "platform/selection/Clipboard.h"
#include "screens/history/HistoryRowContent.h"
#include "screens/history/HistoryRowView.h"
#include "screens/style/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kHeaderSidePadding = 16;
constexpr int kHeaderVerticalPadding = 12;
constexpr int kListInset = 10;
constexpr int kEmptyStateSpacing = 8;

// Searches the manager's current list and returns a copy, so the result stays valid when the list
// changes afterwards. Empty when the record is no longer listed.
std::optional<TranslationRecord> listedRecord(const TranslationHistoryManager *manager, const QUuid &id)
{
    for (const TranslationRecord &record : manager->recentRecords()) {
        if (record.id == id)
            return record;
    }
    return std::nullopt;
}

} // namespace

HistoryView::HistoryView(TranslationHistoryManager *historyManager, std::optional<QUuid> initialExpandedID,
                         QWidget *parent)
    : QWidget(parent), m_historyManager(historyManager), m_initialExpandedID(std::move(initialExpandedID))
{
    Q_ASSERT(m_historyManager);
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // The content grows with the window up to its largest size, then stays centred in it (see resizeEvent).
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("historyContent"));
    m_content->setMinimumSize(kMinimumWidth, kMinimumHeight);
    m_content->setMaximumSize(kMaximumWidth, kMaximumHeight);

    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildHeader(layout);
    layout->addWidget(SecondaryLook::makeDivider(this));

    m_list = new QScrollArea(this);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowsHost = new QWidget(m_list);
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(kListInset, kListInset, kListInset, kListInset);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch(1);
    m_list->setWidget(m_rowsHost);
    m_list->viewport()->setAutoFillBackground(false);
    m_rowsHost->setAutoFillBackground(false);
    layout->addWidget(m_list, 1);

    buildEmptyState();
    layout->addWidget(m_emptyState, 1);

    m_timeRefresh = new QTimer(this);
    m_timeRefresh->setInterval(kTimeRefreshMs);
    connect(m_timeRefresh, &QTimer::timeout, this, &HistoryView::refreshTimes);

    connect(m_historyManager, &TranslationHistoryManager::recentRecordsChanged, this, &HistoryView::updateList);
    updateList();
}

HistoryView::~HistoryView() = default;

void HistoryView::buildHeader(QVBoxLayout *layout)
{
    auto *header = new QHBoxLayout();
    header->setContentsMargins(kHeaderSidePadding, kHeaderVerticalPadding, kHeaderSidePadding, kHeaderVerticalPadding);
    auto *title = new QLabel(localized(QStringLiteral("Translation History"), QStringLiteral("번역 히스토리")), this);
    title->setTextFormat(Qt::PlainText);
    SecondaryLook::apply(title, TextStyle::Headline);
    header->addWidget(title, 0, Qt::AlignVCenter);
    header->addStretch(1);

    m_deleteAll = new QPushButton(localized(QStringLiteral("Delete All"), QStringLiteral("전체 삭제")), this);
    // A destructive action: its text in the warning red.
    SecondaryLook::setTextColor(m_deleteAll, SecondaryLook::failure(m_deleteAll->palette()));
    // Keeps Enter from pressing this button if the view stands in a dialog.
    m_deleteAll->setAutoDefault(false);
    SecondaryLook::giveTextRoom(m_deleteAll);
    connect(m_deleteAll, &QPushButton::clicked, this, &HistoryView::showDeleteAllConfirmation);
    header->addWidget(m_deleteAll, 0, Qt::AlignVCenter);
    layout->addLayout(header);
}

void HistoryView::buildEmptyState()
{
    m_emptyState = new QWidget(this);
    auto *stack = new QVBoxLayout(m_emptyState);
    stack->setSpacing(kEmptyStateSpacing);
    // This stretch and the one at the end hold the clock and text in the vertical middle.
    stack->addStretch(1);
    const QColor secondary = SecondaryLook::foreground(Foreground::Secondary, palette());
    const QFont largeTitle = SecondaryLook::font(TextStyle::LargeTitle, font());
    const int side = QFontMetrics(largeTitle).height();
    auto *clock = new QLabel(m_emptyState);
    clock->setPixmap(symbolIcon(QStringLiteral("clock"), secondary).pixmap(QSize(side, side)));
    clock->setAlignment(Qt::AlignCenter);
    clock->setObjectName(QStringLiteral("clock"));
    stack->addWidget(clock, 0, Qt::AlignHCenter);
    auto *text = new QLabel(localized(QStringLiteral("No translation history"), QStringLiteral("번역 히스토리가 없습니다")),
                            m_emptyState);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    SecondaryLook::apply(text, TextStyle::Body, Foreground::Secondary);
    stack->addWidget(text, 0, Qt::AlignHCenter);
    stack->addStretch(1);
}

QSize HistoryView::sizeHint() const
{
    return {kIdealWidth, kIdealHeight};
}

void HistoryView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize size = this->size().boundedTo(m_content->maximumSize()).expandedTo(m_content->minimumSize());
    m_content->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

// Each show restarts the timer and rewrites the times, which may have gone stale while the view
// was hidden. The rest runs on the first show only, so reopening keeps whatever row the user has
// left open.
void HistoryView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_timeRefresh->start();
    refreshTimes();
    if (m_appeared)
        return;
    m_appeared = true;
    m_historyManager->fetchRecentRecords(kRecordLimit);
    if (m_initialExpandedID) {
        // Set after the fetch. Rows that already exist are opened by applyExpansion, without
        // animation; rows that arrive later are created open, because updateList reads the same
        // id.
        m_expandedRecordID = m_initialExpandedID;
        applyExpansion(false);
    }
}

void HistoryView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A hidden view needs no fresh times; showEvent catches up.
    m_timeRefresh->stop();
}

QList<HistoryRowView *> HistoryView::rows() const
{
    return m_rows;
}

HistoryRowView *HistoryView::rowFor(const QUuid &recordID) const
{
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(),
                                    [&recordID](const HistoryRowView *row) { return row->record().id == recordID; });
    return found == m_rows.cend() ? nullptr : *found;
}

// Matches the rows to the records by id. With rows A, B, C and records D, A, C, the rows A and C
// are reused, D is created and B is removed.
void HistoryView::updateList()
{
    const QList<TranslationRecord> &records = m_historyManager->recentRecords();
    // Rows of entries still listed are kept (their entries never change), so a new entry or a delete leaves
    // the scroll position and any selected text of the others alone.
    QHash<QUuid, HistoryRowView *> existing;
    for (HistoryRowView *row : std::as_const(m_rows))
        existing.insert(row->record().id, row);

    QList<HistoryRowView *> rows;
    rows.reserve(records.size());
    for (const TranslationRecord &record : records) {
        // Used only for a new row; a kept row already has its state from applyExpansion.
        const bool expanded = m_expandedRecordID && *m_expandedRecordID == record.id;
        // take() also removes the entry, so whatever is left in the hash after the loop belongs to
        // records no longer listed. It gives nullptr for an unknown id.
        HistoryRowView *row = existing.take(record.id);
        if (!row) {
            row = new HistoryRowView(record, expanded, m_rowsHost);
            // The handlers capture a copy of the id, since the record reference is only good
            // during this loop.
            const QUuid id = record.id;
            connect(row, &HistoryRowView::tapped, this, [this, id] { toggleExpansion(id); });
            connect(row, &HistoryRowView::contextMenuRequested, this,
                    [this, id](const QPoint &globalPos) { showContextMenu(id, globalPos); });
        }
        rows.append(row);
    }
    // Hidden at once, deleted later by the event loop, so a row isn't destroyed while one of its
    // own events may still be running.
    for (HistoryRowView *gone : std::as_const(existing)) {
        m_rowsLayout->removeWidget(gone);
        gone->hide();
        gone->deleteLater();
    }
    // All kept rows leave the layout first; then each index below is the row's true place, counted
    // from the top and ahead of the final stretch.
    for (HistoryRowView *row : std::as_const(rows))
        m_rowsLayout->removeWidget(row);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        m_rowsLayout->insertWidget(int(i), rows.at(i));
        // Set for kept rows too, since an insert or delete above shifts them: rows 0 and 2 get the
        // base colour, row 1 the alternate one.
        rows.at(i)->setAlternate(i % 2 == 1);
        rows.at(i)->show();
    }
    m_rows = rows;

    const bool empty = m_rows.isEmpty();
    m_list->setVisible(!empty);
    m_emptyState->setVisible(empty);
    m_deleteAll->setEnabled(!empty);
}

// Brings every row in line with m_expandedRecordID, closing the old one and opening the new one in
// the same pass. It animates only when asked to, while visible, and when the user hasn't asked for
// reduced motion.
void HistoryView::applyExpansion(bool animated)
{
    const bool animate = animated && isVisible() && !AccessibilityPrefs::reduceMotion();
    for (HistoryRowView *row : std::as_const(m_rows)) {
        const bool expanded = m_expandedRecordID && *m_expandedRecordID == row->record().id;
        if (row->isExpanded() == expanded)
            continue;
        // Must be read before setExpanded, which rebuilds the body and so changes the height the
        // row wants.
        const int from = row->height();
        row->setExpanded(expanded);
        if (animate)
            animateHeight(row, from);
    }
}

// Runs after the row has been rebuilt, so the target is its new natural height. From 60 to 180,
// the row is first pinned at 60, grows step by step to 180 and is then released.
void HistoryView::animateHeight(HistoryRowView *row, int from)
{
    // Wrapped text needs a height that depends on the width, so the row is asked for its present
    // width where it supports that.
    const int to = row->hasHeightForWidth() ? row->heightForWidth(row->width()) : row->sizeHint().height();
    // A height of zero or less gives nothing to animate from or to; the row then simply takes its
    // new size.
    if (from <= 0 || to <= 0 || from == to)
        return;
    // The row is the parent, so an animation still running ends with its row when that is deleted.
    auto *animation = new QVariantAnimation(row);
    animation->setDuration(kExpansionAnimationMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    animation->setStartValue(from);
    animation->setEndValue(to);
    row->setFixedHeight(from);
    connect(animation, &QVariantAnimation::valueChanged, row,
            [row](const QVariant &value) { row->setFixedHeight(value.toInt()); });
    // setFixedHeight pins both the minimum and the maximum. Both are freed again here, or the row
    // could not grow when a narrower window wraps its text onto more lines.
    connect(animation, &QVariantAnimation::finished, row, [row] {
        row->setMinimumHeight(0);
        row->setMaximumHeight(QWIDGETSIZE_MAX);
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// With A open, a tap on B closes A and opens B; a second tap on B leaves every row closed.
void HistoryView::toggleExpansion(const QUuid &recordID)
{
    if (m_expandedRecordID && *m_expandedRecordID == recordID)
        m_expandedRecordID.reset();
    else
        m_expandedRecordID = recordID;
    applyExpansion(true);
}

// Does nothing when the record is already gone. The order matters: remove it, save the history,
// then fetch again so that the list reflects the deletion.
void HistoryView::deleteRecord(const QUuid &recordID)
{
    const std::optional<TranslationRecord> record = listedRecord(m_historyManager, recordID);
    if (!record)
        return;
    m_historyManager->modelContext()->remove(*record);
    m_historyManager->saveHistory();
    m_historyManager->fetchRecentRecords(kRecordLimit);
}

void HistoryView::copyToPasteboard(const QString &text)
{
    Clipboard::writePlainText(text);
}

// Returns nullptr when the record is no longer listed. Otherwise the menu opens without blocking,
// and the returned pointer is good only until it closes, because the menu then deletes itself.
QMenu *HistoryView::showContextMenu(const QUuid &recordID, const QPoint &globalPos)
{
    const std::optional<TranslationRecord> record = listedRecord(m_historyManager, recordID);
    if (!record)
        return nullptr;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The actions find their entry by id when chosen: the list may have changed while the menu was open.
    for (const HistoryRowContent::Action action : HistoryRowContent::menuActions(*record)) {
        switch (action) {
        case HistoryRowContent::Action::CopyTranslation:
            menu->addAction(localized(QStringLiteral("Copy Translation"), QStringLiteral("번역문 복사")), this,
                            [this, recordID] {
                                const auto entry = listedRecord(m_historyManager, recordID);
                                // Checked again here, because the record may have left the list
                                // since the menu was built.
                                if (entry && entry->translatedText)
                                    copyToPasteboard(*entry->translatedText);
                            });
            break;
        case HistoryRowContent::Action::CopyOriginal:
            menu->addAction(localized(QStringLiteral("Copy Original"), QStringLiteral("원문 복사")), this,
                            [this, recordID] {
                                if (const auto entry = listedRecord(m_historyManager, recordID))
                                    copyToPasteboard(entry->sourceText);
                            });
            break;
        case HistoryRowContent::Action::Delete: {
            menu->addSeparator();
            QAction *remove = menu->addAction(localized(QStringLiteral("Delete"), QStringLiteral("삭제")), this,
                                              [this, recordID] { deleteRecord(recordID); });
            remove->setIcon(symbolIcon(QStringLiteral("trash"), SecondaryLook::failure(palette())));
            break;
        }
        }
    }
    menu->popup(globalPos);
    return menu;
}

// Opens nothing while m_confirmation is set or when no records are listed, so repeated clicks
// don't stack dialogs.
void HistoryView::showDeleteAllConfirmation()
{
    if (m_confirmation || m_historyManager->recentRecords().isEmpty())
        return;
    auto *box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setIcon(QMessageBox::Warning);
    box->setTextFormat(Qt::PlainText);
    // The title also stands in the dialog: window managers that attach a dialog to its window show no title bar.
    const QString title = localized(QStringLiteral("Delete All"), QStringLiteral("전체 삭제"));
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(localized(QStringLiteral("All translation history will be deleted.\nThis action cannot be undone."),
                                      QStringLiteral("모든 번역 히스토리가 삭제됩니다.\n이 작업은 되돌릴 수 없습니다.")));
    // Two short lines, each kept whole (the box would otherwise wrap them to the title's width).
    if (auto *message = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        message->setWordWrap(false);
    QPushButton *confirm = box->addButton(
        localized(QStringLiteral("Delete All History"), QStringLiteral("모든 히스토리 삭제")), QMessageBox::DestructiveRole);
    SecondaryLook::setTextColor(confirm, SecondaryLook::failure(confirm->palette()));
    QPushButton *cancel = box->addButton(localized(QStringLiteral("Cancel"), QStringLiteral("취소")), QMessageBox::RejectRole);
    // Cancel answers both Enter and Escape, so deleting everything takes a deliberate choice of
    // the other button.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    // The history is deleted only when the confirm button was the one clicked; any other way of
    // closing leaves it alone. The box still exists here, as delete-on-close waits for the event
    // loop.
    connect(box, &QMessageBox::finished, this, [this, box, confirm] {
        m_showingDeleteAllConfirm = false;
        if (box->clickedButton() == confirm)
            m_historyManager->deleteAllHistory();
    });
    m_confirmation = box;
    m_showingDeleteAllConfirm = true;
    // open() returns at once, so both members are set before it and the answer arrives through the
    // finished handler.
    box->open();
}

// One time is read for the whole pass, so all rows are measured against the same moment.
void HistoryView::refreshTimes()
{
    const QDateTime now = QDateTime::currentDateTime();
    for (HistoryRowView *row : std::as_const(m_rows))
        row->refreshTime(now);
}
