// The tray item: its tooltip and a menu whose texts follow the interface language when it is built.
#include "TestSupport.h"
#include "shell/StatusItem.h"

#include <QMenu>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

TEST(StatusItem, TooltipAndMenuInTheInterfaceLanguage)
{
    // One item goes through all the cases, so each rebuild has to replace the previous menu texts.
    StatusItem item;
    EXPECT_EQ(item.trayIcon()->toolTip(), QStringLiteral("Quillora"));
    EXPECT_EQ(item.trayIcon()->contextMenu(), item.menu());
    struct Case {
        std::optional<QString> language;
        QString quit;
    };
    // English comes again after Korean to show that the texts also change back. The first case has
    // no stored language and reads as English.
    const Case cases[] = {{std::nullopt, QStringLiteral("Quit")}, {QStringLiteral("ko"), QStringLiteral("종료")},
                          {QStringLiteral("en"), QStringLiteral("Quit")}};
    for (const Case &c : cases) {
        if (c.language)
            testsupport::setAppLanguage(*c.language);
        else
            testsupport::clearAppLanguage();
        item.rebuildMenu();
        // Still a single action after several rebuilds: old entries are cleared, not added to.
        ASSERT_EQ(item.menu()->actions().size(), 1);
        EXPECT_EQ(item.menu()->actions().first()->text(), c.quit);
    }
    testsupport::clearAppLanguage();
}
