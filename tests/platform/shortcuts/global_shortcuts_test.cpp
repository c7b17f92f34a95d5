/*
 * Tests key combinations as text and as key positions, then the GlobalShortcuts logic on a fake
 * key grabber, without real key input. The combination of a registered name comes from the stored
 * preference or else from its default, and it is grabbed only while the name has an action, is
 * enabled and no pause is held. A release reported by the grabber queues the actions, so tests
 * turn the event loop before they count. Preferences outlast a GlobalShortcuts object, so the
 * fixture clears them before each test.
 */
#include "platform/shortcuts/GlobalShortcuts.h"

#include "FakeKeyGrabber.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "core/settings/ShortcutNames.h"
#include "platform/preferences/Preferences.h"

#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

namespace {

// The expected defaults are spelled out here and not read from the shortcut names, so a changed
// default fails a test.
const KeyCombination kAltShiftE(Qt::Key_E, Qt::AltModifier | Qt::ShiftModifier);
const KeyCombination kCtrlAltZ(Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier);
const KeyCombination kCtrlShiftE(Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);

// Starts each test with three registered names and no action, hence without a grab.
class GlobalShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A combination stored by an earlier test would hide the default, so the stored keys go
        // before the names are registered.
        for (const ShortcutName *n : {&translateShortcutName(), &dragTranslateShortcutName(),
                                      &quickTranslateShortcutName()})
            Preferences::remove(GlobalShortcuts::preferenceKey(n->name()));
        grabber = new FakeKeyGrabber;
        shortcuts = std::make_unique<GlobalShortcuts>(grabber);
        shortcuts->registerName(translateShortcutName());
        shortcuts->registerName(dragTranslateShortcutName());
        shortcuts->registerName(quickTranslateShortcutName());
    }

    // The same grabber that shortcuts works with, kept here so that a test can send releases, mark
    // combinations as taken and look at the grabs.
    FakeKeyGrabber *grabber = nullptr;
    std::unique_ptr<GlobalShortcuts> shortcuts;
    // Receiver of the actions, which are dropped once it is gone. Declared last, it is destroyed
    // before shortcuts.
    QObject context;
};

} // namespace

TEST(KeyCombinationText, RoundTripsAndRejects)
{
    struct Case {
        const char *text;
        bool valid;
        const char *why;
    };
    const Case cases[] = {
        {"Alt+Shift+E", true, "capture default"},
        {"Ctrl+Alt+Z", true, "drag default"},
        {"Ctrl+Shift+E", true, "quick default"},
        {"Meta+F5", true, "a function key with Super"},
        {"", false, "empty is no combination"},
        {"Ctrl+", false, "modifier only"},
        {"Ctrl+A, Ctrl+B", false, "two combinations"},
        {"Nonsense+Q", false, "unknown modifier"},
        {"\n, ", false, "a line feed is not a key"},
        {"Ctrl+\n", false, "nor after a modifier"},
        {"Ctrl+\t", false, "nor a tab character"},
        {"Alt+\x7f", false, "nor DEL"},
        {"Ctrl+\xc2\x85", false, "nor a C1 control (NEL)"},
        {"Ctrl+Tab", true, "the Tab key by its name is a key"},
    };
    for (const Case &c : cases) {
        // Decoding as UTF-8 turns the two bytes \xc2\x85 into the single character U+0085.
        const auto parsed = KeyCombination::fromString(QString::fromUtf8(c.text));
        EXPECT_EQ(parsed.has_value(), c.valid) << c.why;
        if (parsed) {
            // Compares the combinations and not the texts, so toString() may spell one differently
            // from the input.
            EXPECT_EQ(KeyCombination::fromString(parsed->toString()), parsed) << c.why;
        }
    }
    EXPECT_EQ(KeyCombination::fromString(QStringLiteral("Alt+Shift+E")), kAltShiftE);
}

TEST(KeyCombinationPosition, KeysOfTheMainBlockAreFoundByPosition)
{
    // The X key codes of the US layout's E, Z and C positions, whatever the active layout prints on them.
    EXPECT_EQ(KeyCombination::positionOf(Qt::Key_E), 26u);
    // On Linux an X key code is the kernel's key code plus 8: Z is 44 + 8 = 52 and C is 46 + 8 =
    // 54.
    EXPECT_EQ(KeyCombination::positionOf(Qt::Key_Z), 52u);
    EXPECT_EQ(KeyCombination::positionOf(Qt::Key_C), 54u);
    EXPECT_EQ(KeyCombination::keyAtPosition(54), Qt::Key_C);
    EXPECT_FALSE(KeyCombination::positionOf(Qt::Key_F5).has_value()) << "found by symbol instead";
    EXPECT_FALSE(KeyCombination::keyAtPosition(37).has_value()) << "Control_L is no position key";
}

TEST_F(GlobalShortcutsTest, DefaultsUntilTheUserChoosesAndTheStoredForm)
{
    EXPECT_EQ(shortcuts->combination(QStringLiteral("translate")), kAltShiftE);
    EXPECT_EQ(shortcuts->combination(QStringLiteral("dragTranslate")), kCtrlAltZ);
    EXPECT_EQ(shortcuts->combination(QStringLiteral("quickTranslate")), kCtrlShiftE);
    EXPECT_FALSE(Preferences::contains(GlobalShortcuts::preferenceKey(QStringLiteral("translate"))))
        << "reading a default writes nothing";

    int changes = 0;
    QObject::connect(shortcuts.get(), &GlobalShortcuts::combinationChanged, [&](const QString &) { ++changes; });
    const KeyCombination metaF5(Qt::Key_F5, Qt::MetaModifier);
    shortcuts->setCombination(QStringLiteral("translate"), metaF5);
    EXPECT_EQ(Preferences::text(QStringLiteral("com.quillora.shortcut.translate")), QStringLiteral("Meta+F5"));
    // Empty text records the choice of no shortcut; an absent entry would bring the default back.
    shortcuts->setCombination(QStringLiteral("translate"), std::nullopt);
    EXPECT_EQ(Preferences::text(QStringLiteral("com.quillora.shortcut.translate")), QString())
        << "a removed shortcut is stored empty, not absent";
    EXPECT_FALSE(shortcuts->combination(QStringLiteral("translate")).has_value());
    shortcuts->resetToDefault(QStringLiteral("translate"));
    EXPECT_EQ(shortcuts->combination(QStringLiteral("translate")), kAltShiftE);
    // Setting, removing and resetting count once each; the reads in between add nothing.
    EXPECT_EQ(changes, 3);

    LogCapture log;
    // Written past setCombination(), which takes only a parsed combination. Two combinations in
    // one text are refused by KeyCombination::fromString().
    Preferences::setText(QStringLiteral("com.quillora.shortcut.translate"), QStringLiteral("Ctrl+A, B"));
    for (int read = 0; read < 8; ++read) // grabs and key presses read it again and again
        EXPECT_EQ(shortcuts->combination(QStringLiteral("translate")), kAltShiftE) << "unreadable: the default";
    EXPECT_EQ(log.lines().filter(QStringLiteral("unreadable stored shortcut")).size(), 1) << "said once";
    // Just as unreadable but a different text, so the message is held back per text and not for
    // good.
    Preferences::setText(QStringLiteral("com.quillora.shortcut.translate"), QStringLiteral("Ctrl+B, C"));
    shortcuts->combination(QStringLiteral("translate"));
    EXPECT_EQ(log.lines().filter(QStringLiteral("unreadable stored shortcut")).size(), 2) << "a new text is said again";
}

TEST_F(GlobalShortcutsTest, EveryActionRunsQueuedAtEachReleaseAndOnlyThen)
{
    int first = 0;
    int second = 0;
    shortcuts->onKeyUp(QStringLiteral("translate"), &context, [&] { ++first; });
    shortcuts->onKeyUp(QStringLiteral("translate"), &context, [&] { ++second; });
    EXPECT_TRUE(shortcuts->isActive(QStringLiteral("translate")));
    EXPECT_FALSE(shortcuts->isActive(QStringLiteral("quickTranslate"))) << "no action, no grab";

    grabber->release(kAltShiftE);
    EXPECT_EQ(first, 0) << "actions run on a later turn of the event loop";
    testsupport::processEvents();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);

    auto dying = std::make_unique<QObject>();
    shortcuts->onKeyUp(QStringLiteral("translate"), dying.get(), [&] { ++first; });
    grabber->release(kAltShiftE);
    // The context dies after the release but before the queued call runs. The action added first
    // takes the count from 1 to 2; had the dropped one run too, it would be 3.
    dying.reset();
    testsupport::processEvents();
    EXPECT_EQ(first, 2) << "an action whose context died is dropped";
}

TEST_F(GlobalShortcutsTest, DisablePauseAndTheRecorder)
{
    int runs = 0;
    shortcuts->onKeyUp(QStringLiteral("dragTranslate"), &context, [&] { ++runs; });
    shortcuts->disable({QStringLiteral("dragTranslate")});
    EXPECT_FALSE(grabber->grabs().contains(kCtrlAltZ)) << "disabled releases the grab";
    // The fake can report a release without a grab. It must not count, not even after enable(), so
    // only the later release brings runs to 1.
    grabber->release(kCtrlAltZ);
    shortcuts->enable({QStringLiteral("dragTranslate")});
    EXPECT_EQ(shortcuts->keyUpActionCount(QStringLiteral("dragTranslate")), 1) << "actions are kept";
    grabber->release(kCtrlAltZ);
    testsupport::processEvents();
    EXPECT_EQ(runs, 1);

    // A focused recorder pauses every grab until it loses the focus; pauses are counted.
    QWidget window;
    QLineEdit recorder(&window);
    QLineEdit other(&window);
    shortcuts->pauseWhileFocused(&recorder);
    window.show();
    recorder.setFocus();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(testsupport::waitFor([&] { return shortcuts->isPaused(); }, 2000));
    EXPECT_TRUE(grabber->grabs().isEmpty());
    // Now two pauses are held: the focused recorder's and this one. Moving the focus ends the
    // first, and resume() ends the second.
    shortcuts->pause();
    other.setFocus();
    ASSERT_TRUE(testsupport::waitFor([&] { return !recorder.hasFocus(); }, 2000));
    EXPECT_TRUE(shortcuts->isPaused()) << "one pause still held";
    shortcuts->resume();
    EXPECT_FALSE(shortcuts->isPaused());
    EXPECT_TRUE(grabber->grabs().contains(kCtrlAltZ));

    // A recorder deleted while it has the focus ends its pause.
    auto *doomed = new QLineEdit(&window);
    shortcuts->pauseWhileFocused(doomed);
    doomed->show();
    doomed->setFocus();
    ASSERT_TRUE(testsupport::waitFor([&] { return shortcuts->isPaused(); }, 2000));
    // No event loop turn lies between the delete and the check, so the pause has to end during the
    // deletion itself.
    delete doomed;
    EXPECT_FALSE(shortcuts->isPaused());
}

TEST_F(GlobalShortcutsTest, AGrabHeldByAnotherProgramIsReportedClearly)
{
    // Set before onKeyUp(), because adding the first action is what asks for the grab. The signal
    // is connected beforehand for the same reason: it arrives within that call.
    grabber->taken = {kAltShiftE};
    LogCapture log;
    QStringList unavailable;
    QObject::connect(shortcuts.get(), &GlobalShortcuts::unavailable,
                     [&](const QString &name, const QString &) { unavailable << name; });
    shortcuts->onKeyUp(QStringLiteral("translate"), &context, [] {});
    EXPECT_EQ(unavailable, QStringList{QStringLiteral("translate")});
    EXPECT_TRUE(log.contains(QStringLiteral("Alt+Shift+E")));
    EXPECT_TRUE(log.contains(QStringLiteral("another program already holds it")));
    // The action is registered all the same, so being active depends on the grab and not on having
    // an action.
    EXPECT_FALSE(shortcuts->isActive(QStringLiteral("translate")));
}
