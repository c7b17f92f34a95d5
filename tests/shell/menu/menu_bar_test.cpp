// The tray menu over an orchestrator with a real history file: its entries and their shortcuts in both
// languages, the five newest entries and their titles, when it is built again, and what its commands open.
#include "QtPrinters.h"
#include "ShellFixture.h"
#include "TestSupport.h"
#include "core/history/TranslationHistoryManager.h"
#include "core/settings/AppSettings.h"
#include "core/settings/ShortcutNames.h"
#include "platform/icons/SymbolIcon.h"
#include "platform/shortcuts/GlobalShortcuts.h"
#include "shell/StatusItem.h"
#include "shell/windows/HostWindow.h"

#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

using testsupport::processEvents;

namespace {

// One line per entry: "---" for a divider, "(off) " before a disabled entry, "> " before a submenu.
QStringList describe(const QMenu *menu)
{
    // Turns the menu into plain strings so that a whole menu can be compared at once, order
    // included. The shortcut stays in the text after its tab.
    QStringList lines;
    for (const QAction *action : menu->actions()) {
        if (action->isSeparator())
            lines << QStringLiteral("---");
        else
            lines << (action->menu() ? QStringLiteral("> ") : QString()) + (action->isEnabled() ? QString() : QStringLiteral("(off) "))
                    + action->text();
    }
    return lines;
}

// The submenu the menu's entry opens (a replaced one may wait for its deletion still).
QMenu *recentMenu(const StatusItem &item)
{
    for (const QAction *action : item.menu()->actions()) {
        if (action->menu() && action->menu()->objectName() == QLatin1String("recentTranslations"))
            return action->menu();
    }
    return nullptr;
}

// Matches the whole text or the part before the tab, so "Settings..." finds "Settings...\tCtrl+,".
// A name that only begins with the same letters does not match. Returns null when nothing fits.
QAction *entryNamed(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text || action->text().startsWith(text + QLatin1Char('\t')))
            return action;
    }
    return nullptr;
}

// Sets language, drag mode and shortcuts back around each test, since these settings are shared
// and one of the tests changes them.
class MenuBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::clearAppLanguage();
        // The drag shortcut is shown in this mode but not in "doubleCopy", so the expected menus
        // depend on it.
        AppSettings::shared().setDragTranslateMode(QStringLiteral("custom"));
    }
    void TearDown() override
    {
        testsupport::clearAppLanguage();
        AppSettings::shared().setDragTranslateMode(QStringLiteral("custom"));
        for (const ShortcutName *name : {&translateShortcutName(), &dragTranslateShortcutName(), &quickTranslateShortcutName()})
            shell.shortcuts().resetToDefault(name->name());
    }
    // Registers the three shortcuts before the orchestrator is set, because the menu is read right
    // after this call and must already show them.
    void attach(StatusItem &item)
    {
        for (const ShortcutName *name : {&translateShortcutName(), &dragTranslateShortcutName(), &quickTranslateShortcutName()})
            shell.shortcuts().registerName(*name);
        item.setOrchestrator(&shell.orchestrator());
    }
    // A member, so it outlives the StatusItem that each test creates as a local variable.
    ShellFixture shell;
};

} // namespace

TEST_F(MenuBarTest, EntriesAndShortcutsInBothLanguages)
{
    struct Case {
        bool korean;
        QStringList top;
        QStringList recent;
    };
    const Case cases[] = {
        {false,
         {"Quillora\tAlt+Shift+E", "Drag Translate\tCtrl+Alt+Z", "Quick Translate\tCtrl+Shift+E", "---",
          "> Recent Translations", "---", "About Quillora", "Settings...\tCtrl+,", "---", "Quit"},
         {"(off) No history"}},
        {true,
         {"화면 캡처 번역\tAlt+Shift+E", "드래그 번역\tCtrl+Alt+Z", "빠른 번역\tCtrl+Shift+E", "---", "> 최근 번역", "---",
          "Quillora 정보", "설정...\tCtrl+,", "---", "종료"},
         {"(off) 히스토리 없음"}},
    };
    for (const Case &c : cases) {
        // The language is chosen before the item is created, so the menu is built in it from the
        // start.
        c.korean ? testsupport::setAppLanguage(QStringLiteral("ko")) : testsupport::clearAppLanguage();
        StatusItem item;
        attach(item);
        EXPECT_EQ(describe(item.menu()), c.top);
        // Stops here if the submenu is missing, as describe() would follow a null pointer.
        ASSERT_TRUE(recentMenu(item));
        EXPECT_EQ(describe(recentMenu(item)), c.recent);
    }
}

TEST_F(MenuBarTest, TheFiveNewestEntriesWithTheirTitles)
{
    // The thumb and its skin tone are two code points and four UTF-16 units but one visible
    // character. This text is therefore 40 characters long to a reader and 43 to QString::size(),
    // and cutting by units would split the emoji.
    const QString forty = QString(39, QLatin1Char('a')) + QStringLiteral("👍🏽");
    // Seven entries for five places: the list shows 7, 6, 5, 4 and 3 from the top, and 1 and 2
    // fall out.
    shell.record(QStringLiteral("1"), QStringLiteral("oldest, not shown"));
    shell.record(QStringLiteral("2"), QStringLiteral("also too old"));
    shell.record(QStringLiteral("3"), forty);
    // One character over the limit of 40, so the "b" gives way to an ellipsis while the emoji
    // stays whole.
    shell.record(QStringLiteral("4"), forty + QStringLiteral("b"));
    shell.record(QStringLiteral("5"), std::nullopt, QStringLiteral("Translation failed: timed out"));
    shell.record(QStringLiteral("6"), QStringLiteral("Salt & pepper\nand more"));
    // A failure with an empty message has nothing to show, so its title is empty, but it still
    // takes one of the five places.
    shell.record(QStringLiteral("7"), std::nullopt, QString());
    StatusItem item;
    attach(item);
    const QStringList expected{
        "",                                 // neither translation nor message
        "Salt && pepper and more",          // "&" shown as itself, one line
        "Translation failed: timed out",    // a failure shows its message
        forty + QStringLiteral("…"),        // 41 user-perceived characters: cut at 40
        forty,                              // exactly 40: whole
        "---",
        "Show All...\tCtrl+Shift+H",
    };
    EXPECT_EQ(describe(recentMenu(item)), expected);
    const QList<QAction *> entries = recentMenu(item)->actions();
    // Each entry carries the id of its record, and the first one belongs to the newest record.
    EXPECT_EQ(entries.at(0)->data().toUuid(), shell.orchestrator().historyManager()->recentRecords().at(0).id);

    entries.at(2)->trigger();
    ASSERT_TRUE(shell.orchestrator().historyWindow());
    EXPECT_TRUE(shell.orchestrator().historyWindow()->isShowing()) << "an entry opens the history";
}

TEST_F(MenuBarTest, BuiltAgainLaterWhenTheHistoryOrAShortcutChanges)
{
    StatusItem item;
    attach(item);
    // Recorded after the menu was built. The old content must still be there until the event loop
    // runs, because the rebuild is queued.
    shell.record(QStringLiteral("hello"), QStringLiteral("hola"));
    EXPECT_EQ(describe(recentMenu(item)), QStringList{"(off) No history"}) << "never rebuilt inside the change";
    processEvents();
    // value() gives an empty string if the list is too short, so a missing entry fails the
    // comparison instead of stopping the program.
    EXPECT_EQ(describe(recentMenu(item)).value(0), QStringLiteral("hola"));

    // Three changes are made before events are processed once, and the menu must show all of them
    // afterwards: a new combination, a cleared one and a mode that hides the drag shortcut.
    shell.shortcuts().setCombination(quickTranslateShortcutName().name(),
                                     KeyCombination(Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier));
    shell.shortcuts().setCombination(translateShortcutName().name(), std::nullopt);
    AppSettings::shared().setDragTranslateMode(QStringLiteral("doubleCopy"));
    processEvents();
    const QStringList top = describe(item.menu());
    EXPECT_EQ(top.value(0), QStringLiteral("Quillora")) << "a name without a shortcut shows none";
    EXPECT_EQ(top.value(1), QStringLiteral("Drag Translate")) << "the drag shortcut is off in the double Ctrl+C mode";
    EXPECT_EQ(top.value(2), QStringLiteral("Quick Translate\tCtrl+Alt+Q"));

    // The entries are looked up after the rebuild, since it may replace the actions found earlier.
    entryNamed(item.menu(), QStringLiteral("About Quillora"))->trigger();
    ASSERT_TRUE(shell.orchestrator().aboutWindow());
    EXPECT_TRUE(shell.orchestrator().aboutWindow()->isShowing());
    entryNamed(item.menu(), QStringLiteral("Settings..."))->trigger();
    ASSERT_TRUE(shell.orchestrator().settingsWindow());
    entryNamed(recentMenu(item), QStringLiteral("Show All..."))->trigger();
    EXPECT_TRUE(shell.orchestrator().historyWindow());
}

namespace {

QImage drawn(const QIcon &icon)
{
    return icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Each step changes one thing only: the menu must follow it by itself, not ride on another change's rebuild.
TEST_F(MenuBarTest, FollowsAChangedShortcutAndInterfaceLanguageByItself)
{
    StatusItem item;
    attach(item);
    processEvents();
    ASSERT_EQ(describe(item.menu()).value(2), QStringLiteral("Quick Translate\tCtrl+Shift+E"));

    shell.shortcuts().setCombination(quickTranslateShortcutName().name(),
                                     KeyCombination(Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier));
    processEvents();
    EXPECT_EQ(describe(item.menu()).value(2), QStringLiteral("Quick Translate\tCtrl+Alt+Q")) << "a changed shortcut";
    shell.shortcuts().setCombination(dragTranslateShortcutName().name(), std::nullopt);
    processEvents();
    EXPECT_EQ(describe(item.menu()).value(1), QStringLiteral("Drag Translate")) << "a removed shortcut";

    // The interface language is read when the menu is built: a menu built in English opens in Korean.
    testsupport::setAppLanguage(QStringLiteral("ko"));
    item.menu()->popup(QPoint(40, 40));
    processEvents();
    EXPECT_EQ(describe(item.menu()),
              (QStringList{"화면 캡처 번역\tAlt+Shift+E", "드래그 번역", "빠른 번역\tCtrl+Alt+Q", "---", "> 최근 번역", "---",
                           "Quillora 정보", "설정...\tCtrl+,", "---", "종료"}));
    ASSERT_TRUE(recentMenu(item));
    EXPECT_EQ(describe(recentMenu(item)), QStringList{"(off) 히스토리 없음"});
    item.menu()->hide();
    processEvents();
    testsupport::clearAppLanguage();
    item.menu()->popup(QPoint(40, 40));
    processEvents();
    EXPECT_EQ(describe(item.menu()).value(0), QStringLiteral("Quillora\tAlt+Shift+E")) << "and back to English";
    item.menu()->hide();
}

TEST_F(MenuBarTest, RecentEntriesShowTheirOutcomeSymbolAndOneLineTitles)
{
    shell.record(QStringLiteral("a"), QStringLiteral("Tab\there"));
    shell.record(QStringLiteral("b"), std::nullopt, QStringLiteral("Carriage\rreturn"));
    shell.record(QStringLiteral("c"), QStringLiteral("Windows\r\nline\u2028separators\u2029too"));
    StatusItem item;
    attach(item);
    ASSERT_TRUE(recentMenu(item));
    const QList<QAction *> entries = recentMenu(item)->actions();
    ASSERT_GE(entries.size(), 3);

    // No line break to draw a second line, and no tab, which a menu reads as the start of a shortcut column.
    const QStringList titles{entries.at(0)->text(), entries.at(1)->text(), entries.at(2)->text()};
    EXPECT_EQ(titles, (QStringList{"Windows  line separators too", "Carriage return", "Tab here"}));

    const QImage success = drawn(symbolIcon(QStringLiteral("checkmark.circle.fill")));
    const QImage failure = drawn(symbolIcon(QStringLiteral("xmark.circle.fill")));
    ASSERT_NE(success, failure);
    EXPECT_EQ(drawn(entries.at(0)->icon()), success) << "a translation";
    EXPECT_EQ(drawn(entries.at(1)->icon()), failure) << "a failure";
    EXPECT_EQ(drawn(entries.at(2)->icon()), success) << "a translation";
}
