// Real key and button input through the X server (xdotool, never aimed at a window) against the raw-input
// monitors, the double Ctrl+C filter and pairing.
#include "platform/monitors/GlobalClickMonitor.h"
#include "platform/monitors/GlobalKeyMonitor.h"
#include "platform/x11/X11SelectedTextPlatform.h"
#include "platform/x11/X11Windows.h"
#include "shell/triggers/DoubleCopyDetector.h"
#include "shell/triggers/DoubleCopyFilter.h"

#include "DesktopInput.h"
#include "DesktopInputLock.h"
#include "TestSupport.h"

#include <QApplication>
#include <QTest>
#include <QProcess>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using testsupport::settle;
using testsupport::xdotool;



// Input sent by xdotool reaches the whole desktop session, so each test holds the input lock for
// its full length.
class MonitorsX : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping in SetUp() also skips the test body, so no keys or clicks are sent outside the
        // private session.
        if (!testsupport::inDesktopSession())
            GTEST_SKIP() << "needs the private desktop session";
        inputLock = std::make_unique<DesktopInputLock>();
        ASSERT_TRUE(inputLock->isLocked());
        // Parks the pointer away from the windows that the tests open at 100,100 with a size of
        // 300 by 200.
        xdotool({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("300")});
    }

    // The double Ctrl+C trigger as the shell wires it: every press the monitor sees goes through the filter,
    // and the pairs counted on the steady clock.
    void watchDoubleCopy()
    {
        monitor.setActive(true);
        ASSERT_TRUE(monitor.isWorking());
        // `seen` takes each event before the filter, so a test can tell a press that was never
        // reported from one that was reported but not counted. The && keeps rejected presses away
        // from the detector, where they would otherwise change its timing state.
        QObject::connect(&monitor, &GlobalKeyMonitor::keyPressed, [this](const GlobalKeyEvent &e) {
            seen.append(e);
            if (isDoubleCopyPress(QStringLiteral("doubleCopy"), e) && detector.registerPress())
                ++pairs;
        });
        settle(100);
    }

    // Declared first and so destroyed last: the monitor is gone before another test can take the
    // lock.
    std::unique_ptr<DesktopInputLock> inputLock;
    GlobalKeyMonitor monitor;
    DoubleCopyDetector detector;
    QList<GlobalKeyEvent> seen;
    int pairs = 0;
};

} // namespace

TEST_F(MonitorsX, DoubleCtrlCTiming)
{
    watchDoubleCopy();
    // Both presses and the pause are in one xdotool call, so the time to start a second process
    // does not stretch the gap.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c"), QStringLiteral("sleep"), QStringLiteral("0.1"),
             QStringLiteral("key"), QStringLiteral("ctrl+c")});
    ASSERT_TRUE(testsupport::waitFor([&] { return pairs == 1; }, 3000)) << "two presses 0.1 s apart";
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(seen.last().modifiers, Qt::ControlModifier) << "Ctrl tracked from the event stream";
    EXPECT_EQ(seen.last().key, Qt::Key_C);

    settle(500); // the pair is complete: the next press starts a new one
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c"), QStringLiteral("sleep"), QStringLiteral("0.7"),
             QStringLiteral("key"), QStringLiteral("ctrl+c")});
    // The wait has to stay short. The press after the 0.7 s gap is now the first of a possible
    // pair, and the next single Ctrl+C must still come soon enough to complete it.
    settle(300);
    EXPECT_EQ(pairs, 1) << "0.7 s apart is too late";
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    EXPECT_TRUE(testsupport::waitFor([&] { return pairs == 2; }, 3000)) << "the late press became the new first";

    settle(500);
    // Each combination is pressed twice in quick succession, so any one that passed the filter
    // would make a pair. The plain c comes last because the check on released modifiers reads the
    // last event.
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+c"), QStringLiteral("ctrl+shift+c"),
             QStringLiteral("ctrl+alt+c"), QStringLiteral("ctrl+alt+c"), QStringLiteral("c"), QStringLiteral("c")});
    settle(300);
    EXPECT_EQ(pairs, 2) << "other modifiers, or none, never count";
    EXPECT_EQ(seen.last().modifiers, Qt::NoModifier) << "released modifiers are tracked too";
}

TEST_F(MonitorsX, PressesInOurOwnWindowAreIgnored)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Being exposed does not mean having the focus, and ownWindowFocused depends on the focus, so
    // the keys wait until the window is active.
    ASSERT_TRUE(testsupport::waitFor([&] { return QApplication::activeWindow() == &window; }, 3000));

    watchDoubleCopy();
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c"), QStringLiteral("ctrl+c")});
    // Two Ctrl+C give four presses, two of Ctrl and two of C. Their arrival shows that the zero
    // pairs below come from the filter and not from a monitor that hears nothing.
    ASSERT_TRUE(testsupport::waitFor([&] { return seen.size() >= 4; }, 3000)) << "the monitor saw the keys";
    settle(200);
    EXPECT_TRUE(seen.last().ownWindowFocused);
    EXPECT_EQ(pairs, 0);

    window.hide();
    settle(200);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c"), QStringLiteral("ctrl+c")});
    EXPECT_TRUE(testsupport::waitFor([&] { return pairs == 1; }, 3000)) << "with the focus elsewhere it counts";
    EXPECT_FALSE(seen.last().ownWindowFocused);
}

TEST_F(MonitorsX, OurOwnCopyKeystrokeIsNoPressOfTheUser)
{
    watchDoubleCopy();
    X11SelectedTextPlatform desktop;
    // Two copies sent back to back would pair if they were reported. Unlike presses in our own
    // window, which are seen and then filtered, these must not reach `seen` at all.
    ASSERT_TRUE(desktop.sendCopyKeystroke());
    ASSERT_TRUE(desktop.sendCopyKeystroke());
    settle(300);
    EXPECT_EQ(pairs, 0) << "the grabber's two quick copies are not a double Ctrl+C";
    EXPECT_TRUE(seen.isEmpty());
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c"), QStringLiteral("ctrl+c")});
    EXPECT_TRUE(testsupport::waitFor([&] { return pairs == 1; }, 3000)) << "the user's own presses still count";
}

TEST_F(MonitorsX, InactiveSeesNothing)
{
    // Connected by hand, since watchDoubleCopy() would switch the monitor on. The first Ctrl+C
    // comes before any activation, the second after switching on and off again.
    int keys = 0;
    QObject::connect(&monitor, &GlobalKeyMonitor::keyPressed, [&](const GlobalKeyEvent &) { ++keys; });
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    settle(200);
    monitor.setActive(true);
    monitor.setActive(false);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
    settle(200);
    EXPECT_EQ(keys, 0);
}

TEST_F(MonitorsX, ClicksOutsideOurWindowsOnly)
{
    QWidget window;
    window.setGeometry(100, 100, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    GlobalClickMonitor clicks;
    QList<Qt::MouseButton> outside;
    QObject::connect(&clicks, &GlobalClickMonitor::pressedOutside, [&](Qt::MouseButton b) { outside << b; });
    clicks.setActive(true);
    ASSERT_TRUE(clicks.isWorking());
    settle(100);

    // The point 200,150 lies inside the window, which spans 100 to 400 across and 100 to 300 down.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("200"), QStringLiteral("150"), QStringLiteral("click"),
             QStringLiteral("1")});
    settle(300);
    EXPECT_TRUE(outside.isEmpty()) << "a click in our own window is not reported";

    // X button 1 is the left one and 3 the right one. Two clicks must give exactly two entries in
    // that order, so releases are not reported as presses.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("900"), QStringLiteral("600"), QStringLiteral("click"),
             QStringLiteral("1"), QStringLiteral("click"), QStringLiteral("3")});
    ASSERT_TRUE(testsupport::waitFor([&] { return outside.size() == 2; }, 3000));
    EXPECT_EQ(outside, (QList<Qt::MouseButton>{Qt::LeftButton, Qt::RightButton}));
}
