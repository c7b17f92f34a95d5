// The history window's content over a real SQLite file: the list and its empty state, one expanded row kept across
// changes, the context menu's copies and delete, and delete-all with its confirmation.
#include "DrawnContrast.h"
#include "TestSupport.h"
#include "core/history/HistoryDatabase.h"
#include "core/history/TranslationHistoryManager.h"
#include "platform/accessibility/AccessibilityPrefs.h"
#include "platform/selection/Clipboard.h"
#include "screens/history/HistoryRowContent.h"
#include "screens/history/HistoryRowView.h"
#include "screens/history/HistoryView.h"
#include "screens/style/LineLimitedLabel.h"
#include "screens/style/ProminentColors.h"

#include <QApplication>
#include <QStyle>

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Drives a real HistoryView through its public accessors, with a TranslationHistoryManager and a
// database file in a temporary directory behind it. Tests fill the store with add() or addThree(),
// then build the view with shownView() and compare rows by record id through rowIds() and
// expandedRows(). Entries added by those helpers bypass the manager, so it has to fetch before a
// view can list them, while entries recorded through the manager reach an open view directly.
// Motion is reduced by default, and the animation test turns it back on.
class HistoryViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // missing directory or a store that is not on disk. TearDown still runs and clears the
        // overrides.
        ASSERT_TRUE(m_dir.isValid());
        m_database = HistoryDatabase::open(m_dir.filePath(QStringLiteral("default.store")));
        ASSERT_TRUE(m_database->isPersistent());
        m_manager = std::make_unique<TranslationHistoryManager>(m_database->mainContext());
        // With reduced motion a row takes its new height without an animation, so tests can look
        // at the rows right after a toggle.
        AccessibilityPrefs::setReduceMotionOverride(true);
        testsupport::clearAppLanguage();
    }
    void TearDown() override
    {
        AccessibilityPrefs::clearOverrides();
        testsupport::clearAppLanguage();
    }

    // An entry made `minutesAgo` minutes ago, written to the store.
    QUuid add(std::optional<QString> translation, QString source, int minutesAgo,
              std::optional<QString> error = std::nullopt)
    {
        TranslationRecord record;
        record.id = QUuid::createUuid();
        // Age is given in minutes and stored as a time in the past: 90 becomes 5400 seconds before
        // now. Distinct ages give the entries a definite order.
        record.timestamp = QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo);
        record.sourceText = std::move(source);
        record.translatedText = std::move(translation);
        // An explicit error wins. Otherwise a translated entry gets none and an entry without a
        // translation gets "Failed", so a record made here has a translation, an error or both,
        // but never neither.
        record.errorMessage = error ? error : (record.translatedText ? std::nullopt : std::optional(QStringLiteral("Failed")));
        record.sourceLanguageCode = record.translatedText ? std::optional(QStringLiteral("en")) : std::nullopt;
        record.targetLanguageCode = QStringLiteral("ko");
        m_database->mainContext()->insert(record);
        // save() returns an optional error, so an empty result means success. The check is
        // non-fatal because a fatal one cannot be used in a function that returns a value.
        EXPECT_FALSE(m_database->mainContext()->save().has_value());
        return record.id;
    }

    // Three entries, newest first: a success, a failure without source text, an older success.
    QList<QUuid> addThree()
    {
        const QUuid older = add(QStringLiteral("오래된 번역"), QStringLiteral("An old one"), 90);
        const QUuid failure = add(std::nullopt, QString(), 30, QStringLiteral("No text was found"));
        const QUuid newest = add(QStringLiteral("안녕하세요"), QStringLiteral("Hello"), 1);
        // add() wrote straight to the database context, so the manager has to read the entries
        // before a view is built on it.
        m_manager->fetchRecentRecords(50);
        // Tests index this list by meaning: ids[0] is the newest success, ids[1] the failure
        // without source text, ids[2] the older success. The same positions hold for view->rows()
        // until an entry is added or deleted.
        return {newest, failure, older};
    }

    // The view keeps working with the fixture's manager through a raw pointer. Each test holds the
    // returned view in a local variable, so it is destroyed before the manager and the database
    // are.
    std::unique_ptr<HistoryView> shownView(std::optional<QUuid> initial = std::nullopt)
    {
        auto view = std::make_unique<HistoryView>(m_manager.get(), initial);
        view->show();
        return view;
    }

    static QList<QUuid> rowIds(const HistoryView &view)
    {
        QList<QUuid> ids;
        for (const HistoryRowView *row : view.rows())
            ids.append(row->record().id);
        return ids;
    }
    // Returns a list and not a single id, so that two rows expanded at once would show up as a
    // failure.
    static QList<QUuid> expandedRows(const HistoryView &view)
    {
        QList<QUuid> ids;
        for (const HistoryRowView *row : view.rows())
            if (row->isExpanded())
                ids.append(row->record().id);
        return ids;
    }
    // Separators appear as "--", so one comparison covers the texts, their order and the grouping.
    static QStringList menuTexts(QMenu *menu)
    {
        QStringList texts;
        for (QAction *action : menu->actions())
            texts.append(action->isSeparator() ? QStringLiteral("--") : action->text());
        return texts;
    }
    // Matches the visible text, which depends on the interface language, and gives null when no
    // action has it.
    static QAction *menuAction(QMenu *menu, const QString &text)
    {
        for (QAction *action : menu->actions())
            if (action->text() == text)
                return action;
        return nullptr;
    }

    // Declaration order matters: members are destroyed in reverse, so the manager goes first, then
    // the database it uses, and last the directory that holds the file.
    QTemporaryDir m_dir;
    std::unique_ptr<HistoryDatabase> m_database;
    std::unique_ptr<TranslationHistoryManager> m_manager;
};

TEST_F(HistoryViewTest, AnEmptyHistoryShowsTheEmptyStateAndDisablesDeleteAll)
{
    auto view = shownView();
    EXPECT_TRUE(view->emptyState()->isVisible());
    EXPECT_FALSE(view->list()->isVisible());
    EXPECT_FALSE(view->deleteAllButton()->isEnabled());
    EXPECT_NE(view->emptyState()->findChild<QLabel *>(QStringLiteral("clock")), nullptr);
    QStringList texts;
    for (const QLabel *label : view->findChildren<QLabel *>())
        texts.append(label->text());
    EXPECT_TRUE(texts.contains(QStringLiteral("No translation history")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Translation History")));

    // click() on a disabled button does nothing in Qt, so an empty history never gets to the
    // confirmation.
    view->deleteAllButton()->click();
    EXPECT_FALSE(view->isShowingDeleteAllConfirm());

    // An entry recorded while the window is open takes the empty state's place.
    m_manager->recordTranslationSuccess(QStringLiteral("Hi"), QStringLiteral("안녕"), std::nullopt, QStringLiteral("ko"));
    // No event processing happens between recording and these checks, so the view has to update
    // within the call to the manager.
    EXPECT_FALSE(view->emptyState()->isVisible());
    EXPECT_TRUE(view->list()->isVisible());
    EXPECT_EQ(view->rows().size(), 1);
    EXPECT_TRUE(view->deleteAllButton()->isEnabled());
}

TEST_F(HistoryViewTest, OneRowExpandedAtATimeKeptAcrossChanges)
{
    const QList<QUuid> ids = addThree();
    auto view = shownView();
    EXPECT_EQ(rowIds(*view), ids) << "newest first";
    EXPECT_TRUE(expandedRows(*view).isEmpty());

    view->toggleExpansion(ids[1]);
    EXPECT_EQ(expandedRows(*view), QList<QUuid>{ids[1]});
    view->toggleExpansion(ids[2]);
    EXPECT_EQ(expandedRows(*view), QList<QUuid>{ids[2]}) << "expanding another collapses the first";
    view->toggleExpansion(ids[2]);
    EXPECT_TRUE(expandedRows(*view).isEmpty()) << "tapping the expanded row collapses it";
    EXPECT_EQ(view->expandedRecordID(), std::nullopt);

    // A click anywhere in the row toggles it: on empty space, and on a selectable text that selects nothing.
    HistoryRowView *newest = view->rows().first();
    // Two pixels below the top edge, halfway across, so the click lands on the row's empty space
    // and not on a label.
    QTest::mouseClick(newest, Qt::LeftButton, {}, QPoint(newest->width() / 2, 2));
    EXPECT_EQ(expandedRows(*view), QList<QUuid>{ids[0]});
    // The label can be selected by mouse, so a click on it has to be told apart from the start of
    // a selection. The collapse is therefore waited for and not expected at once.
    QTest::mouseClick(newest->mainLabel(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_TRUE(testsupport::waitFor([&] { return expandedRows(*view).isEmpty(); }));

    // A new entry while one is expanded: the same entry stays expanded.
    view->toggleExpansion(ids[2]);
    // Expansion follows the record id, not the position: the list grows from three rows to four,
    // and the older entry stays the expanded one.
    m_manager->recordTranslationSuccess(QStringLiteral("New"), QStringLiteral("새"), std::nullopt, QStringLiteral("ko"));
    EXPECT_EQ(view->rows().size(), 4);
    EXPECT_EQ(expandedRows(*view), QList<QUuid>{ids[2]});
}

TEST_F(HistoryViewTest, TheAnimatedChangeEndsAtTheRowsNaturalHeight)
{
    // Undoes the fixture's setting before the view exists, so that toggling takes the animated
    // path.
    AccessibilityPrefs::setReduceMotionOverride(false);
    const QList<QUuid> ids = addThree();
    auto view = shownView();
    HistoryRowView *row = view->rows().at(2);
    // Measured before the first toggle. It is the reference both for growing and for the exact
    // return to the same height at the end.
    const int collapsed = row->height();
    view->toggleExpansion(ids[2]);
    EXPECT_TRUE(row->isExpanded()) << "the state changes at once; only the height follows";
    // Waits for the animation's own length plus 150 ms of slack for timers, then handles pending
    // events so that the layout has settled before heights are read.
    QTest::qWait(HistoryView::kExpansionAnimationMs + 150);
    testsupport::processEvents();
    EXPECT_EQ(row->minimumHeight(), 0) << "no height is left fixed after the animation";
    // QWIDGETSIZE_MAX is Qt's default maximum, meaning no limit. With a minimum of 0 as well, the
    // layout decides the height again, so a later change of text or width can resize the row.
    EXPECT_EQ(row->maximumHeight(), QWIDGETSIZE_MAX);
    EXPECT_GT(row->height(), collapsed);
    view->toggleExpansion(ids[2]);
    QTest::qWait(HistoryView::kExpansionAnimationMs + 150);
    testsupport::processEvents();
    EXPECT_EQ(row->height(), collapsed);
}

TEST_F(HistoryViewTest, OpeningWithARecordExpandsItOnlyWhenListed)
{
    const QList<QUuid> ids = addThree();
    {
        // Each view lives in its own block, so the first window is gone before the second one
        // opens on the same manager.
        auto view = shownView(ids[2]);
        EXPECT_EQ(expandedRows(*view), QList<QUuid>{ids[2]});
        EXPECT_EQ(view->rows().last()->chevronSymbol(), QStringLiteral("chevron.up"));
    }
    {
        const QUuid unknown = QUuid::createUuid();
        auto view = shownView(unknown);
        EXPECT_TRUE(expandedRows(*view).isEmpty());
        // The view remembers the requested id although no row has it, so expandedRecordID() can
        // hold a value while expandedRows() is empty.
        EXPECT_EQ(view->expandedRecordID(), unknown) << "the id stays until the user taps a row";
    }
}

TEST_F(HistoryViewTest, TheExpandedAndCollapsedRowsShowTheirParts)
{
    const QList<QUuid> ids = addThree();
    auto view = shownView(ids[0]);
    HistoryRowView *success = view->rows().at(0);
    ASSERT_NE(success->copyTranslationButton(), nullptr);
    ASSERT_NE(success->copyOriginalButton(), nullptr);
    // The view opened with this entry expanded, so its text has no line limit, shown as 0. The
    // failure below is still collapsed and is held to one line.
    EXPECT_EQ(success->mainLabel()->maxLines(), 0);
    EXPECT_TRUE(success->mainLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);

    HistoryRowView *failure = view->rows().at(1);
    EXPECT_EQ(failure->mainLabel()->fullText(), QStringLiteral("No text was found"));
    EXPECT_EQ(failure->mainLabel()->maxLines(), 1);
    EXPECT_FALSE(failure->mainLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(failure->sourceLabel(), nullptr) << "no source line for an empty source text";
    // The pointer taken before the toggle is used again afterwards, so expanding has to change the
    // existing row widget and not replace it.
    view->toggleExpansion(ids[1]);
    // Even expanded, this row has nothing to copy: there is no translation, and the source text is
    // empty.
    EXPECT_EQ(failure->copyTranslationButton(), nullptr);
    EXPECT_EQ(failure->copyOriginalButton(), nullptr);
    EXPECT_EQ(failure->mainLabel()->maxLines(), 0);

    // The relative time is written again as time passes.
    const QDateTime recorded = success->record().timestamp;
    // The current time is passed in, so no real waiting is needed. 30 seconds after the entry
    // reads "Just now", and 150 seconds, which is two and a half minutes, is cut down to "2 min
    // ago".
    success->refreshTime(recorded.addSecs(30));
    EXPECT_EQ(success->timeLabel()->text(), QStringLiteral("Just now"));
    success->refreshTime(recorded.addSecs(150));
    EXPECT_EQ(success->timeLabel()->text(), QStringLiteral("2 min ago"));

}

TEST_F(HistoryViewTest, ContextMenuCopiesPlainTextAndDeletesByRecordId)
{
    const QList<QUuid> ids = addThree();
    auto view = shownView(ids[0]);

    QMenu *menu = view->showContextMenu(ids[0], QPoint(10, 10));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(menu), (QStringList{QStringLiteral("Copy Translation"), QStringLiteral("Copy Original"),
                                           QStringLiteral("--"), QStringLiteral("Delete")}));
    // Puts known text on the clipboard first, so the checks below can pass only if the action
    // really replaced it.
    Clipboard::writePlainText(QStringLiteral("<b>before</b>"));
    menuAction(menu, QStringLiteral("Copy Translation"))->trigger();
    const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    EXPECT_EQ(data->text(), QStringLiteral("안녕하세요"));
    EXPECT_FALSE(data->hasHtml()) << "plain text only";
    menu->close();

    // The failure without source text: no Copy Translation; Copy Original leaves an empty string.
    menu = view->showContextMenu(ids[1], QPoint(10, 10));
    EXPECT_EQ(menuTexts(menu), (QStringList{QStringLiteral("Copy Original"), QStringLiteral("--"), QStringLiteral("Delete")}));
    menuAction(menu, QStringLiteral("Copy Original"))->trigger();
    // The fallback "none" separates the two outcomes: an empty string means that the copy put
    // empty text there, while "none" would mean that no text could be read.
    EXPECT_EQ(Clipboard::readPlainText().value_or(QStringLiteral("none")), QString());
    menu->close();

    // The expanded row's buttons copy too.
    view->rows().at(0)->copyOriginalButton()->click();
    EXPECT_EQ(Clipboard::readPlainText(), QStringLiteral("Hello"));

    // Delete the expanded entry: its row goes, from the store too, and no other row expands.
    menu = view->showContextMenu(ids[0], QPoint(10, 10));
    // The action is taken before another entry is recorded and triggered after it, so it has to
    // find its record by id and not through a row or position it remembered.
    QAction *remove = menuAction(menu, QStringLiteral("Delete"));
    // The menu holds the id: the entry's row may have been rebuilt since it opened.
    m_manager->recordTranslationSuccess(QStringLiteral("Meanwhile"), QStringLiteral("그동안"), std::nullopt,
                                        QStringLiteral("ko"));
    remove->trigger();
    EXPECT_FALSE(rowIds(*view).contains(ids[0]));
    // Three entries, plus the one recorded meanwhile, less the deleted one, leave three.
    EXPECT_EQ(view->rows().size(), 3);
    EXPECT_TRUE(expandedRows(*view).isEmpty());
    // Deleting leaves the expanded id in place. No row matches it any more, which is why nothing
    // is expanded and no neighbour takes over.
    EXPECT_EQ(view->expandedRecordID(), ids[0]);
    // A second manager on the same context reads the entries for itself, so this checks what was
    // stored and not just the first manager's list.
    TranslationHistoryManager reread(m_database->mainContext());
    EXPECT_EQ(reread.recentRecords().size(), 3);
    EXPECT_FALSE(reread.recentRecords().contains(TranslationRecord{ids[0], {}, {}, {}, {}, {}, {}}));

    // A menu of an entry deleted meanwhile does nothing.
    menu = view->showContextMenu(ids[2], QPoint(10, 10));
    QAction *copy = menuAction(menu, QStringLiteral("Copy Translation"));
    view->deleteRecord(ids[2]);
    // Written after the deletion and before the trigger. A copy that still used the deleted
    // entry's text would overwrite it.
    Clipboard::writePlainText(QStringLiteral("kept"));
    copy->trigger();
    EXPECT_EQ(Clipboard::readPlainText(), QStringLiteral("kept"));
    menu->close();
}

TEST_F(HistoryViewTest, DeleteAllAsksFirst)
{
    const QList<QUuid> ids = addThree();
    auto view = shownView(ids[0]);
    view->deleteAllButton()->click();
    ASSERT_TRUE(view->isShowingDeleteAllConfirm());
    QMessageBox *box = view->deleteAllConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Delete All"));
    EXPECT_EQ(box->text(), QStringLiteral("Delete All"));
    EXPECT_EQ(box->informativeText(), QStringLiteral("All translation history will be deleted.\nThis action cannot be undone."));
    QStringList buttons;
    for (QAbstractButton *button : box->buttons())
        buttons.append(button->text());
    // The order of a message box's buttons follows the platform's conventions, so the texts are
    // sorted before the comparison.
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("Cancel"), QStringLiteral("Delete All History")}));

    // Cancel changes nothing.
    box->escapeButton()->click();
    EXPECT_FALSE(view->isShowingDeleteAllConfirm());
    EXPECT_EQ(rowIds(*view), ids);
    EXPECT_EQ(expandedRows(*view), QList<QUuid>{ids[0]});

    view->deleteAllButton()->click();
    // Asked for again, because the pointer from the first confirmation belongs to a box that has
    // already been answered.
    box = view->deleteAllConfirmation();
    ASSERT_NE(box, nullptr);
    for (QAbstractButton *button : box->buttons())
        if (button->text() == QStringLiteral("Delete All History"))
            button->click();
    EXPECT_FALSE(view->isShowingDeleteAllConfirm());
    EXPECT_TRUE(view->rows().isEmpty());
    EXPECT_TRUE(view->emptyState()->isVisible());
    EXPECT_FALSE(view->deleteAllButton()->isEnabled());
    // Reads through a new manager, so an emptied window alone is not enough: the entries must be
    // gone from the store as well.
    TranslationHistoryManager reread(m_database->mainContext());
    EXPECT_TRUE(reread.recentRecords().isEmpty());
}

TEST_F(HistoryViewTest, KoreanTexts)
{
    const QList<QUuid> ids = addThree();
    // The language is set before the view is built, so its texts are Korean from the start. This
    // test does not cover switching under an open window, and TearDown clears the setting.
    testsupport::setAppLanguage(QStringLiteral("ko"));
    auto view = shownView(ids[0]);
    EXPECT_EQ(view->deleteAllButton()->text(), QStringLiteral("전체 삭제"));
    EXPECT_EQ(view->rows().at(0)->copyTranslationButton()->text(), QStringLiteral("번역문 복사"));
    EXPECT_EQ(view->rows().at(0)->copyOriginalButton()->text(), QStringLiteral("원문 복사"));
    // The newest entry was made one minute ago, so its time is worded with the number 1.
    EXPECT_EQ(view->rows().at(0)->timeLabel()->text(), QStringLiteral("1분 전"));
    QMenu *menu = view->showContextMenu(ids[0], QPoint(10, 10));
    EXPECT_EQ(menuTexts(menu), (QStringList{QStringLiteral("번역문 복사"), QStringLiteral("원문 복사"), QStringLiteral("--"),
                                           QStringLiteral("삭제")}));
    menu->close();
    view->deleteAllButton()->click();
    EXPECT_EQ(view->deleteAllConfirmation()->informativeText(),
              QStringLiteral("모든 번역 히스토리가 삭제됩니다.\n이 작업은 되돌릴 수 없습니다."));
    // Closes the box by declining, so the test does not end with a confirmation still open.
    view->deleteAllConfirmation()->escapeButton()->click();
}


// A light theme (the style's own palette) and a dark one with a light accent, as Breeze Dark has.
QPalette darkPalette()
{
    QPalette dark;
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        dark.setColor(group, QPalette::Window, QColor(0x2a, 0x2e, 0x32));
        dark.setColor(group, QPalette::WindowText, QColor(0xfc, 0xfc, 0xfc));
        dark.setColor(group, QPalette::Base, QColor(0x1b, 0x1e, 0x20));
        dark.setColor(group, QPalette::AlternateBase, QColor(0x23, 0x26, 0x29));
        dark.setColor(group, QPalette::Text, QColor(0xfc, 0xfc, 0xfc));
        dark.setColor(group, QPalette::Button, QColor(0x31, 0x36, 0x3b));
        dark.setColor(group, QPalette::ButtonText, QColor(0xfc, 0xfc, 0xfc));
        dark.setColor(group, QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
        dark.setColor(group, QPalette::HighlightedText, QColor(0xfc, 0xfc, 0xfc));
    }
    return dark;
}

TEST_F(HistoryViewTest, CopyTranslationReadsOnItsAccentInLightAndDarkThemes)
{
    const QList<QUuid> ids = addThree();
    const QPalette original = QApplication::palette();
    const struct {
        const char *theme;
        QPalette palette;
    } cases[] = {
        {"light (the style's palette)", QApplication::style()->standardPalette()},
        {"dark, with a light accent", darkPalette()},
    };
    for (const auto &c : cases) {
        QApplication::setPalette(c.palette);
        auto view = shownView(ids[0]);
        view->resize(600, 500);
        testsupport::processEvents();
        QPushButton *copy = view->rows().at(0)->copyTranslationButton();
        ASSERT_NE(copy, nullptr) << c.theme;
        const ProminentColors colors = ProminentColors::forPalette(c.palette);
        EXPECT_GE(ProminentColors::contrastRatio(colors.background, colors.text), 4.5) << c.theme;
        EXPECT_GE(ProminentColors::contrastRatio(colors.pressed, colors.text), 4.5) << c.theme << ": pressed";
        // What is drawn: the fill is the accent (made darker where it must be) and the text reads on it.
        const DrawnContrast drawn = DrawnContrast::of(copy);
        EXPECT_EQ(drawn.fill, colors.background) << c.theme;
        EXPECT_GE(drawn.ratio, 4.5) << c.theme << ": " << drawn.text.name().toStdString() << " on "
                                    << drawn.fill.name().toStdString();
        EXPECT_GT(ProminentColors::contrastRatio(drawn.fill, c.palette.color(QPalette::Base)), 1.5)
            << c.theme << ": still an accent-filled button";
        view.reset();
    }
    QApplication::setPalette(original);
}

TEST_F(HistoryViewTest, TheContentGrowsToItsLargestSizeThenStaysCentred)
{
    addThree();
    auto view = shownView();
    const struct {
        QSize window;
        QRect content;
    } cases[] = {
        {QSize(600, 500), QRect(0, 0, 600, 500)},
        {QSize(800, 700), QRect(0, 0, 800, 700)},
        {QSize(1200, 1000), QRect(200, 150, 800, 700)},
        {QSize(1000, 700), QRect(100, 0, 800, 700)},
    };
    for (const auto &c : cases) {
        view->resize(c.window);
        testsupport::processEvents();
        EXPECT_EQ(view->content()->geometry(), c.content) << c.window.width() << "x" << c.window.height();
    }
}

TEST_F(HistoryViewTest, LongEntriesLayOutOnlyWhatTheirRowsShow)
{
    // 50 entries of a megabyte of text each, in lines, as a long recognised page gives them.
    QString page;
    for (int i = 0; page.size() < 1024 * 1024; ++i)
        page += QStringLiteral("Line %1 of a long recognised page, with words enough to wrap.\n").arg(i);
    const QString translation = QStringLiteral("번역 ") + page;
    for (int i = 0; i < HistoryView::kRecordLimit; ++i)
        add(translation, page, i + 1);
    m_manager->fetchRecentRecords(HistoryView::kRecordLimit);
    const QUuid expanded = m_manager->recentRecords().at(3).id;

    auto view = shownView(expanded);
    view->resize(800, 700);
    testsupport::processEvents();
    ASSERT_EQ(view->rows().size(), HistoryView::kRecordLimit);
    const QChar ellipsis(0x2026);
    for (HistoryRowView *row : view->rows()) {
        const bool open = row->record().id == expanded;
        const qsizetype mainBound = open ? HistoryRowContent::kExpandedCharacters
                                         : 2 * HistoryRowContent::kCollapsedCharactersPerLine;
        const qsizetype sourceBound = open ? HistoryRowContent::kExpandedCharacters
                                           : HistoryRowContent::kCollapsedCharactersPerLine;
        for (const auto &[label, bound] : {std::pair{row->mainLabel(), mainBound}, std::pair{row->sourceLabel(), sourceBound}}) {
            ASSERT_NE(label, nullptr);
            EXPECT_LE(label->fullText().size(), bound + 1) << "a row is handed only what it can show";
            EXPECT_LE(label->text().size(), bound + 1) << "and lays out no more";
            EXPECT_TRUE(label->fullText().endsWith(ellipsis)) << "what is left out is marked";
        }
    }
    HistoryRowView *open = view->rows().at(3);
    ASSERT_EQ(open->record().id, expanded);
    ASSERT_NE(open->copyTranslationButton(), nullptr);
    EXPECT_TRUE(open->mainLabel()->fullText().startsWith(translation.left(1000)));
    open->copyTranslationButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), translation) << "copying still copies the whole text";
    open->copyOriginalButton()->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), page);

    // Collapsing and expanding another row keeps to the same bounds.
    view->toggleExpansion(view->rows().at(0)->record().id);
    testsupport::processEvents();
    EXPECT_LE(view->rows().at(0)->mainLabel()->text().size(), HistoryRowContent::kExpandedCharacters + 1);
    EXPECT_LE(open->mainLabel()->text().size(), 2 * HistoryRowContent::kCollapsedCharactersPerLine + 1);
}

TEST(HistoryRowShownText, ShortTextsStayWholeLongOnesAreCutWithAnEllipsis)
{
    const QString emoji = QString::fromUtf8("😀"); // two UTF-16 units
    const qsizetype perLine = HistoryRowContent::kCollapsedCharactersPerLine;
    const struct {
        const char *why;
        QString text;
        int maxLines;
        qsizetype length; // of the result
        bool cut;
    } cases[] = {
        {"a short text", QStringLiteral("Hello"), 2, 5, false},
        {"exactly the bound", QString(2 * perLine, u'a'), 2, 2 * perLine, false},
        {"one past the bound", QString(2 * perLine + 1, u'a'), 2, 2 * perLine + 1, true},
        {"one line", QString(3 * perLine, u'a'), 1, perLine + 1, true},
        {"expanded", QString(HistoryRowContent::kExpandedCharacters * 3, u'a'), HistoryRowContent::kNoLineLimit,
         HistoryRowContent::kExpandedCharacters + 1, true},
        {"a surrogate pair across the bound is not split", QString(perLine - 1, u'a') + emoji + emoji, 1, perLine, true},
    };
    for (const auto &c : cases) {
        const QString shown = HistoryRowContent::shownText(c.text, c.maxLines);
        EXPECT_EQ(shown.size(), c.length) << c.why;
        EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.cut) << c.why;
        EXPECT_TRUE(c.text.startsWith(c.cut ? shown.chopped(1) : shown)) << c.why;
        if (c.cut) {
            EXPECT_FALSE(shown.chopped(1).back().isHighSurrogate()) << c.why;
        }
    }
}

} // namespace
