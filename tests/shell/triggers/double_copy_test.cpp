/*
 * Checks the double Ctrl+C trigger and the drag shortcut that it replaces, each piece on its own.
 * The filter decides from the mode and one key event whether a press counts, and the detector
 * pairs presses by time, reading a clock that the test moves by hand. The shortcut object switches
 * the drag action on or off as modes are applied, over a fake grabber whose key releases are
 * played in. State lives in the detector and in the shortcut table, so the order of presses and of
 * modes decides the results.
 */
#include "shell/triggers/DoubleCopyDetector.h"
#include "shell/triggers/DoubleCopyFilter.h"
#include "shell/triggers/DragTranslateShortcut.h"

#include "FakeKeyGrabber.h"
#include "TestSupport.h"
#include "core/settings/ShortcutNames.h"
#include "platform/shortcuts/GlobalShortcuts.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace {

// pressTimes are absolute times from the clock's start, and fires[i] is the expected answer to
// press i, so both lists need the same length.
struct PressCase {
    std::vector<std::chrono::milliseconds> pressTimes;
    std::vector<bool> fires;
    const char *why;
};

} // namespace

TEST(DoubleCopyDetector, PairsOnASteadyClock)
{
    // A pair needs a difference below 400 ms, and firing forgets both presses. With 0, 400 and 700
    // the second press is too late and becomes the first of a new pair, which the third completes
    // after 300 ms. With 500 and then 300 the difference is -200, which is below the limit.
    const PressCase cases[] = {
        {{0ms, 390ms}, {false, true}, "0.39 s apart fires"},
        {{0ms, 400ms}, {false, false}, "exactly 0.4 s does not"},
        {{0ms, 400ms, 700ms}, {false, false, true}, "a late press becomes the new first"},
        {{0ms, 100ms, 200ms}, {false, true, false}, "three quick presses fire once; the third starts a pair"},
        {{0ms, 100ms, 200ms, 300ms}, {false, true, false, true}, "four quick presses are two pairs"},
        {{500ms, 300ms}, {false, true}, "a negative difference counts as less"},
        {{0ms}, {false}, "a single press"},
    };
    for (const PressCase &c : cases) {
        std::chrono::steady_clock::time_point now{};
        // Built anew for each case, since a kept first press would pair with the next case's first
        // one.
        DoubleCopyDetector detector([&] { return now; });
        for (size_t i = 0; i < c.pressTimes.size(); ++i) {
            // Set, not advanced, which lets a case move the clock backwards.
            now = std::chrono::steady_clock::time_point{} + c.pressTimes[i];
            EXPECT_EQ(detector.registerPress(), c.fires[i]) << c.why << ", press " << i;
        }
    }
}

TEST(DoubleCopyDetector, ResetForgetsTheFirstPress)
{
    std::chrono::steady_clock::time_point now{};
    DoubleCopyDetector detector([&] { return now; });
    detector.registerPress();
    EXPECT_TRUE(detector.lastPressTime().has_value());
    detector.reset();
    // Well inside the limit, so this press would have fired had reset() kept the first one.
    now += 100ms;
    EXPECT_FALSE(detector.registerPress());
}

TEST(DoubleCopyFilter, ModeModifiersKeyAndFocus)
{
    struct Case {
        const char *mode;
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        bool own;
        bool counts;
        const char *why;
    };
    const QString doubleCopy = QStringLiteral("doubleCopy");
    // Of Shift, Ctrl, Alt and Meta exactly Ctrl must be down, while the keypad flag is masked out
    // before the comparison. Each refused row differs from the accepted first one in a single
    // respect, so a failure names its cause.
    const Case cases[] = {
        {"doubleCopy", Qt::ControlModifier, Qt::Key_C, false, true, "Ctrl+C in another program"},
        {"custom", Qt::ControlModifier, Qt::Key_C, false, false, "mode custom ignores everything"},
        {"doublecopy", Qt::ControlModifier, Qt::Key_C, false, false, "the mode must match exactly"},
        {"", Qt::ControlModifier, Qt::Key_C, false, false, "empty mode"},
        {"doubleCopy", Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_C, false, false, "Ctrl+Shift+C"},
        {"doubleCopy", Qt::ControlModifier | Qt::AltModifier, Qt::Key_C, false, false, "Ctrl+Alt+C"},
        {"doubleCopy", Qt::ControlModifier | Qt::MetaModifier, Qt::Key_C, false, false, "Ctrl+Super+C"},
        {"doubleCopy", Qt::NoModifier, Qt::Key_C, false, false, "C alone"},
        {"doubleCopy", Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_C, false, true,
         "flags outside the four modifiers do not matter"},
        {"doubleCopy", Qt::ControlModifier, Qt::Key_V, false, false, "another key"},
        {"doubleCopy", Qt::ControlModifier, Qt::Key_C, true, false, "our own window has the focus"},
    };
    for (const Case &c : cases) {
        GlobalKeyEvent event;
        event.key = c.key;
        event.modifiers = c.modifiers;
        event.ownWindowFocused = c.own;
        EXPECT_EQ(isDoubleCopyPress(QString::fromLatin1(c.mode), event), c.counts) << c.why;
    }
}

// Repeated modes must neither pile up actions nor leave the shortcut on in "doubleCopy". The count
// shows the first, the played key releases the second.
TEST(DragTranslateShortcut, ModeSwitchesLeaveOneAction)
{
    auto *grabber = new FakeKeyGrabber;
    GlobalShortcuts shortcuts(grabber);
    QObject context;
    int drags = 0;
    DragTranslateShortcut drag(shortcuts, &context, [&] { ++drags; });
    const QString name = dragTranslateShortcutName().name();
    const KeyCombination ctrlAltZ(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);

    // Applied first, before any other mode, as at a launch with this mode stored.
    drag.apply(QStringLiteral("doubleCopy"));
    EXPECT_EQ(shortcuts.keyUpActionCount(name), 0) << "launch in doubleCopy registers nothing";
    EXPECT_FALSE(shortcuts.isActive(name));

    // Fourteen "custom" calls in total, and each round ends in "doubleCopy", so the shortcut is
    // off when the key is released below.
    for (int i = 0; i < 7; ++i) {
        drag.apply(QStringLiteral("custom"));
        drag.apply(QStringLiteral("custom"));
        drag.apply(QStringLiteral("doubleCopy"));
    }
    grabber->release(ctrlAltZ);
    testsupport::processEvents();
    EXPECT_EQ(drags, 0) << "disabled in doubleCopy";

    // Any mode other than "doubleCopy" switches the shortcut on. This is the fifteenth such call,
    // and still one action is registered.
    drag.apply(QStringLiteral("something else"));
    EXPECT_EQ(shortcuts.keyUpActionCount(name), 1);
    EXPECT_TRUE(shortcuts.isActive(name));
    grabber->release(ctrlAltZ);
    testsupport::processEvents();
    EXPECT_EQ(drags, 1) << "one release, one drag request";
}
