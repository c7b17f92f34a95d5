// The history window under real pointer input on the X server: clicks on a row (on its text too) expand and
// collapse it, selecting text does not, and the context menu's copy reaches other programs as plain text.
#include "DesktopInput.h"
#include "DesktopInputLock.h"
#include "TestSupport.h"
#include "core/history/HistoryDatabase.h"
#include "core/history/TranslationHistoryManager.h"
#include "platform/accessibility/AccessibilityPrefs.h"
#include "screens/history/HistoryRowView.h"
#include "screens/history/HistoryView.h"
#include "screens/style/LineLimitedLabel.h"

#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::xdotool;

void moveTo(const QPoint &global)
{
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
}

void clickAt(const QPoint &global, int button = 1)
{
    moveTo(global);
    xdotool({QStringLiteral("click"), QString::number(button)});
    testsupport::settle();
}

TEST(HistoryViewDesktop, RealClicksExpandCollapseAndCopy)
{
    ASSERT_TRUE(testsupport::inDesktopSession());
    DesktopInputLock lock;
    ASSERT_TRUE(lock.isLocked());
    AccessibilityPrefs::setReduceMotionOverride(true);

    QTemporaryDir dir;
    auto database = HistoryDatabase::open(dir.filePath(QStringLiteral("default.store")));
    TranslationHistoryManager manager(database->mainContext());
    manager.recordTranslationSuccess(QStringLiteral("An older text"), QStringLiteral("Un texto más antiguo"),
                                     QStringLiteral("en"), QStringLiteral("es"));
    manager.recordTranslationSuccess(QStringLiteral("Good morning, everyone"), QStringLiteral("여러분, 좋은 아침입니다"),
                                     QStringLiteral("en"), QStringLiteral("ko"));

    HistoryView view(&manager, std::nullopt);
    view.move(40, 40);
    view.resize(600, 500);
    view.show();
    ASSERT_TRUE(testsupport::waitFor([&] { return view.isVisible() && view.rows().size() == 2; }));
    testsupport::settle(300);

    HistoryRowView *row = view.rows().first();
    const auto expandedIs = [&](std::optional<QUuid> id) {
        return testsupport::waitFor([&] { return view.expandedRecordID() == id && row->isExpanded() == bool(id); }, 2000);
    };
    // On the selectable translation itself.
    clickAt(row->mainLabel()->mapToGlobal(QPoint(4, row->mainLabel()->height() / 2)));
    EXPECT_TRUE(expandedIs(row->record().id)) << "a click on the text expands the row";
    // On empty space at the row's right.
    clickAt(row->mapToGlobal(QPoint(row->width() - 30, row->height() - 6)));
    EXPECT_TRUE(expandedIs(std::nullopt)) << "a click on empty space collapses it";

    // Dragging across the text selects it and leaves the row as it is.
    clickAt(row->mainLabel()->mapToGlobal(QPoint(4, row->mainLabel()->height() / 2)));
    ASSERT_TRUE(expandedIs(row->record().id));
    LineLimitedLabel *text = row->mainLabel();
    const QPoint start = text->mapToGlobal(QPoint(2, text->height() / 2));
    moveTo(start);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    moveTo(start + QPoint(40, 0));
    moveTo(start + QPoint(80, 0));
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    testsupport::settle(300);
    EXPECT_TRUE(text->hasSelectedText());
    EXPECT_TRUE(row->isExpanded()) << "selecting text is not a tap";

    // The context menu's copy, read back by another program.
    clickAt(row->mapToGlobal(QPoint(row->width() - 30, 10)), 3);
    ASSERT_TRUE(testsupport::waitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()) != nullptr; }));
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QAction *copy = menu->actions().first();
    ASSERT_EQ(copy->text(), QStringLiteral("Copy Translation"));
    clickAt(menu->mapToGlobal(menu->actionGeometry(copy).center()));
    EXPECT_TRUE(testsupport::waitFor([] { return testsupport::clipboardText() == QStringLiteral("여러분, 좋은 아침입니다"); }));
    EXPECT_TRUE(row->isExpanded()) << "the menu does not toggle the row";
    AccessibilityPrefs::clearOverrides();
}

} // namespace
