// Real key input through the X server (xdotool, never aimed at a window) against the X11 shortcut grabs.
#include "platform/shortcuts/GlobalShortcuts.h"
#include "platform/x11/XcbKeyGrabber.h"

#include "DesktopInput.h"
#include "DesktopInputLock.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "core/settings/ShortcutNames.h"
#include "platform/preferences/Preferences.h"

#include <QProcess>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using testsupport::settle;
using testsupport::xdotool;

// The E key by its key code: a lone "keyup e" while Shift is held makes xdotool look for a key giving "e" in
// that state and release a remapped spare key instead.
const QString kKeycodeE = QStringLiteral("26");



// Holds a real grab of the translate default, Alt+Shift+E, and counts its action in fired. The
// action runs through the event loop, so tests wait with waitFor() or settle() before they read
// the count.
class GlobalShortcutsX : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::inDesktopSession())
            GTEST_SKIP() << "needs the private desktop session";
        // Taken before any key is sent. Being the first member it is destroyed last, so it is
        // still held while TearDown() lets go of keys and grabs.
        inputLock = std::make_unique<DesktopInputLock>();
        ASSERT_TRUE(inputLock->isLocked());
        Preferences::remove(GlobalShortcuts::preferenceKey(QStringLiteral("translate")));
        shortcuts = std::make_unique<GlobalShortcuts>();
        shortcuts->registerName(translateShortcutName());
        shortcuts->onKeyUp(QStringLiteral("translate"), &context, [this] { ++fired; });
        ASSERT_TRUE(shortcuts->isActive(QStringLiteral("translate")));
        // xdotool is a separate X client, so the grab needs a moment to reach the server before
        // keys are sent.
        settle(50);
    }
    void TearDown() override
    {
        // TearDown() also runs after a skipped SetUp(), where no lock was made. Keys left down by
        // a test that stopped halfway stay down on the server and would disturb the next test.
        if (inputLock)
            xdotool({QStringLiteral("keyup"), QStringLiteral("alt+shift+e")});
        shortcuts.reset();
    }

    std::unique_ptr<DesktopInputLock> inputLock;
    std::unique_ptr<GlobalShortcuts> shortcuts;
    QObject context;
    int fired = 0;
};

} // namespace

TEST_F(GlobalShortcutsX, FiresOnTheReleaseOfTheKeyOnly)
{
    xdotool({QStringLiteral("keydown"), QStringLiteral("alt+shift+e")});
    // A call that must not come cannot be waited for, so a fixed time passes before the count is
    // checked.
    settle(300);
    EXPECT_EQ(fired, 0) << "nothing on key-down";
    xdotool({QStringLiteral("keyup"), kKeycodeE});
    ASSERT_TRUE(testsupport::waitFor([&] { return fired == 1; }, 3000)) << "the key went up, Alt+Shift still held";
    xdotool({QStringLiteral("keyup"), QStringLiteral("alt+shift")});
    settle();
    EXPECT_EQ(fired, 1) << "releasing the modifiers afterwards fires nothing more";

    // Modifiers let go first: the release of E still fires.
    xdotool({QStringLiteral("keydown"), QStringLiteral("alt+shift+e")});
    xdotool({QStringLiteral("keyup"), QStringLiteral("alt")});
    xdotool({QStringLiteral("keyup"), QStringLiteral("shift")});
    settle();
    // E is still down, so the count stays at 1 although the modifiers of the combination are gone.
    EXPECT_EQ(fired, 1);
    xdotool({QStringLiteral("keyup"), kKeycodeE});
    ASSERT_TRUE(testsupport::waitFor([&] { return fired == 2; }, 3000));

    // Other combinations of the same key are not ours.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+e"), QStringLiteral("alt+e"), QStringLiteral("e")});
    settle(300);
    EXPECT_EQ(fired, 2);
}

TEST_F(GlobalShortcutsX, HoldingTheCombinationFiresOnce)
{
    xdotool({QStringLiteral("keydown"), QStringLiteral("alt+shift+e")});
    settle(1200); // long enough for the server's auto-repeat to start
    xdotool({QStringLiteral("keyup"), kKeycodeE});
    xdotool({QStringLiteral("keyup"), QStringLiteral("alt+shift")});
    // Waiting for at least one lets surplus calls through to the exact check, which follows after
    // 300 ms more.
    ASSERT_TRUE(testsupport::waitFor([&] { return fired >= 1; }, 3000));
    settle(300);
    EXPECT_EQ(fired, 1);
}

TEST_F(GlobalShortcutsX, WorksWithNumLockAndCapsLockOn)
{
    struct Case {
        QStringList locks;
        const char *why;
    };
    // X treats NumLock and CapsLock as modifiers, and a key grab matches only the exact modifier
    // state. A single grab of Alt+Shift+E would miss the key in all three cases.
    const Case cases[] = {
        {{QStringLiteral("Num_Lock")}, "NumLock on"},
        {{QStringLiteral("Caps_Lock")}, "CapsLock on"},
        {{QStringLiteral("Num_Lock"), QStringLiteral("Caps_Lock")}, "both on"},
    };
    int expected = 0;
    for (const Case &c : cases) {
        for (const QString &lock : c.locks)
            xdotool({QStringLiteral("key"), lock});
        xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+e")});
        ++expected;
        // Does not stop the test on failure, because the locks must still be switched back below:
        // they are toggles on the server and outlast the test. The count runs on, so the third
        // case waits for 3.
        EXPECT_TRUE(testsupport::waitFor([&] { return fired == expected; }, 3000)) << c.why;
        for (const QString &lock : c.locks)
            xdotool({QStringLiteral("key"), lock}); // back off
        settle(50);
    }
}

TEST_F(GlobalShortcutsX, DisabledAndPausedFireNothing)
{
    shortcuts->disable({QStringLiteral("translate")});
    xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+e")});
    // The wait comes before enable(), or a key still on its way could meet the restored grab.
    settle(300);
    shortcuts->enable({QStringLiteral("translate")});
    shortcuts->pause();
    xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+e")});
    settle(300);
    // Covers both halves: neither the disabled nor the paused key press has counted.
    EXPECT_EQ(fired, 0);
    shortcuts->resume();
    settle(50);
    xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+e")});
    EXPECT_TRUE(testsupport::waitFor([&] { return fired == 1; }, 3000));
}

TEST_F(GlobalShortcutsX, AChangedCombinationIsGrabbedAnew)
{
    // A function key has no position of its own and is found by symbol, so the new grab takes
    // another way than the one for E.
    shortcuts->setCombination(QStringLiteral("translate"), KeyCombination(Qt::Key_F7, Qt::ControlModifier));
    settle(50);
    xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+e")});
    settle(300);
    EXPECT_EQ(fired, 0) << "the old combination is released";
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F7")});
    EXPECT_TRUE(testsupport::waitFor([&] { return fired == 1; }, 3000));
    shortcuts->resetToDefault(QStringLiteral("translate"));
}

TEST_F(GlobalShortcutsX, GrabsAgainAfterAKeymapChange)
{
    // Has to capture before the typing starts, since the log line is how the test learns that the
    // change was noticed.
    LogCapture log;
    // Typing a character the keymap lacks makes xdotool map it onto a spare key code and back: two mapping
    // changes that every client is told of.
    xdotool({QStringLiteral("type"), QStringLiteral("\u00e6\u0153")});
    ASSERT_TRUE(testsupport::waitFor([&] { return log.contains(QStringLiteral("Keyboard mapping changed")); }, 3000));
    // The line may belong to the first of the two changes, so the second gets time to be handled
    // before the key is sent.
    settle(200);
    xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+e")});
    EXPECT_TRUE(testsupport::waitFor([&] { return fired == 1; }, 3000));
}

TEST_F(GlobalShortcutsX, ACombinationHeldByAnotherProgramIsReported)
{
    // Another X client holds Ctrl+Shift+E already.
    XcbKeyGrabber other;
    ASSERT_TRUE(other.isConnected());
    // The server refuses a key grab only if a different client holds it, so the rival needs a
    // connection of its own.
    other.setGrabs({KeyCombination(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier)});
    // Without this grab in place there would be no conflict, and the rest of the test would show
    // nothing.
    ASSERT_EQ(other.grabs().size(), 1);

    LogCapture log;
    QStringList unavailable;
    // Connected before onKeyUp(), which tries the grab and emits the signal before it returns.
    QObject::connect(shortcuts.get(), &GlobalShortcuts::unavailable,
                     [&](const QString &name, const QString &) { unavailable << name; });
    Preferences::remove(GlobalShortcuts::preferenceKey(QStringLiteral("quickTranslate")));
    shortcuts->registerName(quickTranslateShortcutName());
    shortcuts->onKeyUp(QStringLiteral("quickTranslate"), &context, [] {});
    EXPECT_EQ(unavailable, QStringList{QStringLiteral("quickTranslate")});
    EXPECT_TRUE(log.contains(QStringLiteral("Cannot grab the global shortcut Ctrl+Shift+E: another program "
                                            "already holds it")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(shortcuts->isActive(QStringLiteral("quickTranslate")));
    EXPECT_TRUE(shortcuts->isActive(QStringLiteral("translate"))) << "the others are not affected";
}

namespace {

// What a shortcut recorder does with the keys it receives.
class RecorderField : public QWidget {
public:
    RecorderField() { setFocusPolicy(Qt::StrongFocus); }
    QList<KeyCombination> recorded;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // A modifier pressed alone gives no combination, so Alt, Shift and E going down one after
        // another add one entry.
        if (const auto c = KeyCombination::fromKeyEvent(*event))
            recorded << *c;
    }
};

} // namespace

TEST_F(GlobalShortcutsX, AFocusedRecorderGetsTheKeysAndRecordsPositions)
{
    QWidget window;
    window.setGeometry(50, 50, 300, 100);
    auto *recorder = new RecorderField;
    recorder->setParent(&window);
    recorder->setGeometry(0, 0, 300, 100);
    shortcuts->pauseWhileFocused(recorder);
    window.show();
    // A widget has the keyboard focus only while its window is active, so setFocus() alone would
    // not do.
    window.activateWindow();
    recorder->setFocus();
    ASSERT_TRUE(testsupport::waitFor([&] { return recorder->hasFocus(); }, 3000));
    // Checked without a further wait: the pause is in place as soon as the recorder has the focus.
    ASSERT_TRUE(shortcuts->isPaused());

    // Sent with no window named, so the keys go wherever the server directs them: to the grab, or
    // to the focused recorder while the grab is lifted.
    xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+e"), QStringLiteral("shift+1"),
             QStringLiteral("ctrl+alt+z")});
    ASSERT_TRUE(testsupport::waitFor([&] { return recorder->recorded.size() == 3; }, 3000));
    EXPECT_EQ(recorder->recorded[0], KeyCombination(Qt::Key_E, Qt::AltModifier | Qt::ShiftModifier))
        << "the recorder, not the grab, got the capture shortcut";
    // On a US layout Shift+1 types an exclamation mark, and a combination stored by that symbol
    // would not name the key that was pressed.
    EXPECT_EQ(recorder->recorded[1].toString(), QStringLiteral("Shift+1")) << "by position, not \"!\"";
    EXPECT_EQ(recorder->recorded[2].toString(), QStringLiteral("Ctrl+Alt+Z"));
    settle(100);
    EXPECT_EQ(fired, 0);

    // Hiding the window takes the focus from the recorder, which ends the pause. The next key
    // waits for that, or it would arrive before the grab is back.
    window.hide();
    ASSERT_TRUE(testsupport::waitFor([&] { return !shortcuts->isPaused(); }, 3000));
    xdotool({QStringLiteral("key"), QStringLiteral("alt+shift+e")});
    EXPECT_TRUE(testsupport::waitFor([&] { return fired == 1; }, 3000)) << "grabbed again once it lost the focus";
}
