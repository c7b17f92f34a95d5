// The tray menu open on the private desktop, with real keys: the combinations it shows beside its entries run
// them while it has the keyboard, from the menu and from its "Recent Translations" submenu.
#include "DesktopInput.h"
#include "DesktopInputLock.h"
#include "ShellFixture.h"
#include "TestSupport.h"
#include "core/settings/AppSettings.h"
#include "core/settings/ShortcutNames.h"
#include "platform/shortcuts/GlobalShortcuts.h"
#include "shell/StatusItem.h"
#include "shell/windows/HostWindow.h"
#include "windows/quicktranslate/QuickTranslateWindow.h"

#include <QApplication>
#include <QMenu>

#include <gtest/gtest.h>

using testsupport::xdotool;

namespace {

class MenuKeys : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::inDesktopSession())
            GTEST_SKIP() << "needs the private desktop session";
        testsupport::clearAppLanguage();
        AppSettings::shared().setDragTranslateMode(QStringLiteral("custom"));
        for (const ShortcutName *name : {&translateShortcutName(), &dragTranslateShortcutName(), &quickTranslateShortcutName()})
            shell.shortcuts().registerName(*name);
    }
    void TearDown() override
    {
        for (const ShortcutName *name : {&translateShortcutName(), &dragTranslateShortcutName(), &quickTranslateShortcutName()})
            shell.shortcuts().resetToDefault(name->name());
    }

    ShellFixture shell;
};

// Whether the tray menu or its submenu has the keyboard now.
bool menuOpen(const StatusItem &item)
{
    auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    return popup && (popup == item.menu() || popup->parent() == item.menu());
}

} // namespace

TEST_F(MenuKeys, TheShownCombinationsRunTheirEntriesWhileTheMenuIsOpen)
{
    shell.shortcuts().setCombination(quickTranslateShortcutName().name(),
                                     KeyCombination(Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier));
    shell.record(QStringLiteral("hello"), QStringLiteral("hola")); // "Show All..." is there with an entry only
    StatusItem item;
    item.setOrchestrator(&shell.orchestrator());
    testsupport::processEvents();
    AppOrchestrator &app = shell.orchestrator();
    DesktopInputLock input;
    ASSERT_TRUE(input.isLocked());

    struct Case {
        const char *why;
        bool inSubmenu; // the "Recent Translations" submenu is open
        const char *keys;
        std::function<bool()> ran;
    };
    auto showing = [](HostWindow *window) { return window && window->isShowing(); };
    const Case cases[] = {
        {"Ctrl+, opens the settings", false, "ctrl+comma", [&] { return showing(app.settingsWindow()); }},
        {"Ctrl+Shift+H opens the history", false, "ctrl+shift+h", [&] { return showing(app.historyWindow()); }},
        {"Ctrl+, from the open submenu", true, "ctrl+comma", [&] { return showing(app.settingsWindow()); }},
        {"Ctrl+Shift+H beside Show All...", true, "ctrl+shift+h", [&] { return showing(app.historyWindow()); }},
        {"the panel's shortcut, as it was changed", false, "ctrl+alt+q",
         [&] { return app.quickTranslateWindow() && app.quickTranslateWindow()->isShowing(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        for (HostWindow *window : {app.settingsWindow(), app.historyWindow()}) {
            if (window)
                window->close();
        }
        if (app.quickTranslateWindow() && app.quickTranslateWindow()->isShowing())
            app.quickTranslateWindow()->dismissQuickTranslate();
        testsupport::processEvents();
        ASSERT_FALSE(c.ran());

        item.menu()->popup(QPoint(120, 120));
        ASSERT_TRUE(testsupport::waitFor([&] { return menuOpen(item); }));
        testsupport::settle(200); // the menu's keyboard grab
        if (c.inSubmenu) {
            // The entries: the three translations, then "Recent Translations".
            xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("Down"),
                     QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Right")});
            ASSERT_TRUE(testsupport::waitFor([&] {
                return QApplication::activePopupWidget() &&
                       QApplication::activePopupWidget()->objectName() == QLatin1String("recentTranslations");
            }));
        }
        xdotool({QStringLiteral("key"), QString::fromLatin1(c.keys)});
        EXPECT_TRUE(testsupport::waitFor(c.ran)) << "the entry ran";
        EXPECT_TRUE(testsupport::waitFor([&] { return !menuOpen(item) && !item.menu()->isVisible(); }))
            << "the menu closed, as choosing the entry closes it";
    }
    if (app.quickTranslateWindow())
        app.quickTranslateWindow()->dismissQuickTranslate();
}
