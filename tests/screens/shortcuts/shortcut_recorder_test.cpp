/*
 * Checks how the shortcut field turns key presses into a stored combination, first as a pure table
 * of key and modifiers to action, then with a live field in a dialog. In the live tests, focus
 * starts recording and pauses the grabs, and a press then records, clears, cancels or goes on to
 * the dialog. The outcome is read back from the stored preference, from the combination
 * GlobalShortcuts holds and from the field's own text, which must agree.
 */
#include "screens/shortcuts/ShortcutRecorder.h"

#include "FakeKeyGrabber.h"
#include "TestSupport.h"
#include "core/settings/ShortcutNames.h"
#include "platform/preferences/Preferences.h"
#include "platform/shortcuts/GlobalShortcuts.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using Action = ShortcutRecorder::KeyAction;

TEST(ShortcutRecorderKeys, WhatEachPressDoes)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Action action;
        const char *why;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // Ctrl, Alt or Super makes a key recordable, while Shift and the keypad flag do not count:
    // Shift+A is ignored, but Alt+Shift+E records. Function keys need no modifier. The special
    // meanings of Return, Escape and the like hold only without a real modifier, so Ctrl+Escape
    // records where Escape cancels. A modifier key itself is never recorded.
    const Case cases[] = {
        {Qt::Key_E, Qt::AltModifier | Qt::ShiftModifier, Action::Record, "the capture default"},
        {Qt::Key_Z, Qt::ControlModifier | Qt::AltModifier, Action::Record, "the drag default"},
        {Qt::Key_Space, Qt::MetaModifier, Action::Record, "Super counts as a modifier"},
        {Qt::Key_Return, Qt::ControlModifier, Action::Record, "Return with a modifier is a combination"},
        {Qt::Key_F5, none, Action::Record, "a function key records alone"},
        {Qt::Key_F12, Qt::ShiftModifier, Action::Record, "and with Shift"},
        {Qt::Key_Return, none, Action::PassOn, "Return is the dialog's default button"},
        {Qt::Key_Enter, Qt::KeypadModifier, Action::PassOn, "so is the keypad's Enter"},
        {Qt::Key_Return, Qt::ShiftModifier, Action::PassOn, "Shift+Return is no shortcut"},
        {Qt::Key_Tab, none, Action::PassOn, "Tab moves the focus on"},
        {Qt::Key_Backtab, Qt::ShiftModifier, Action::PassOn, "Shift+Tab moves it back"},
        {Qt::Key_Escape, none, Action::Cancel, "Escape ends recording"},
        {Qt::Key_Escape, Qt::ControlModifier, Action::Record, "Ctrl+Escape is a combination"},
        {Qt::Key_Backspace, none, Action::Clear, "Backspace removes the shortcut"},
        {Qt::Key_Delete, none, Action::Clear, "so does Delete"},
        {Qt::Key_A, none, Action::Ignore, "a letter alone would break typing everywhere"},
        {Qt::Key_A, Qt::ShiftModifier, Action::Ignore, "so would Shift+letter"},
        {Qt::Key_Control, Qt::ControlModifier, Action::Ignore, "a modifier alone is not complete"},
        {Qt::Key_Shift, Qt::ShiftModifier | Qt::AltModifier, Action::Ignore, "nor are two"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ShortcutRecorder::keyAction(c.key, c.modifiers), c.action) << c.why;
}

// SetUp ends with the field focused, so each test begins while it is already recording.
class ShortcutRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // With no stored value the default combination applies, and the tests can tell "nothing
        // written" from "written".
        Preferences::remove(GlobalShortcuts::preferenceKey(translateShortcutName().name()));
        shortcuts = std::make_unique<GlobalShortcuts>(new FakeKeyGrabber);
        shortcuts->registerName(translateShortcutName());
        shortcuts->onKeyUp(translateShortcutName().name(), &context, [] {});

        auto *layout = new QVBoxLayout(&dialog);
        recorder = new ShortcutRecorder(translateShortcutName().name(), *shortcuts);
        layout->addWidget(recorder);
        okButton = new QPushButton(QStringLiteral("OK"));
        // A plain Return that the field passes on clicks this button, which makes okClicks the
        // proof that the dialog received it.
        okButton->setDefault(true);
        layout->addWidget(okButton);
        QObject::connect(okButton, &QPushButton::clicked, [this] { ++okClicks; });
        dialog.show();
        // A widget gains keyboard focus only in the active window, so the dialog is activated
        // before the field asks for focus.
        QApplication::setActiveWindow(&dialog);
        recorder->setFocus();
        ASSERT_TRUE(testsupport::waitFor([&] { return recorder->hasFocus(); }, 2000));
    }

    // Tells three states apart: "<absent>" when nothing was written, the empty text when the
    // shortcut was removed, and otherwise the combination's text.
    QString stored() const
    {
        return Preferences::text(GlobalShortcuts::preferenceKey(translateShortcutName().name())).value_or(QStringLiteral("<absent>"));
    }

    QObject context;
    std::unique_ptr<GlobalShortcuts> shortcuts;
    // Declared after shortcuts so that it is destroyed first: it owns the recorder, which was
    // given a reference to them. The two plain pointers below are its children and must not be
    // deleted.
    QDialog dialog;
    ShortcutRecorder *recorder = nullptr;
    QPushButton *okButton = nullptr;
    int okClicks = 0;
};

TEST_F(ShortcutRecorderTest, RecordingPausesTheGrabsAndStoresOneCombination)
{
    EXPECT_TRUE(shortcuts->isPaused()) << "the current shortcut must reach the field while it records";
    EXPECT_TRUE(recorder->text().isEmpty()) << "a recording field waits for keys";

    QTest::keyClick(recorder, Qt::Key_A); // not a shortcut: nothing happens, still recording
    EXPECT_TRUE(recorder->hasFocus());
    EXPECT_FALSE(Preferences::contains(GlobalShortcuts::preferenceKey(translateShortcutName().name())));

    // keyClick delivers the event before it returns, so the results can be checked without
    // waiting.
    QTest::keyClick(recorder, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(stored(), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_EQ(shortcuts->combination(translateShortcutName().name()),
              KeyCombination(Qt::Key_K, Qt::ControlModifier | Qt::AltModifier));
    EXPECT_FALSE(recorder->hasFocus()) << "one combination ends recording";
    EXPECT_FALSE(shortcuts->isPaused()) << "and the grabs are back, with the new combination";
    // The preference holds a portable text, while the field shows the platform's own notation,
    // hence the conversion.
    EXPECT_EQ(recorder->text(), QKeySequence(QStringLiteral("Ctrl+Alt+K")).toString(QKeySequence::NativeText));
    EXPECT_EQ(okClicks, 0);
}

TEST_F(ShortcutRecorderTest, ReturnReachesTheDialogEscapeKeepsBackspaceRemoves)
{
    QTest::keyClick(recorder, Qt::Key_Return);
    EXPECT_EQ(okClicks, 1) << "the field has nothing to record in a plain Return";

    recorder->setFocus();
    QTest::keyClick(recorder, Qt::Key_Escape);
    EXPECT_FALSE(recorder->hasFocus());
    EXPECT_FALSE(Preferences::contains(GlobalShortcuts::preferenceKey(translateShortcutName().name())))
        << "Escape changes nothing";
    EXPECT_EQ(shortcuts->combination(translateShortcutName().name()), translateShortcutName().defaultCombination());

    // Escape took the focus away, so recording has to be started again.
    recorder->setFocus();
    QTest::keyClick(recorder, Qt::Key_Backspace);
    // An absent key means the default, so a removal has to be written down; otherwise the shortcut
    // would return with the next start.
    EXPECT_TRUE(Preferences::contains(GlobalShortcuts::preferenceKey(translateShortcutName().name())));
    EXPECT_EQ(stored(), QString()) << "removed: stored as the empty text, not as the default";
    EXPECT_FALSE(shortcuts->combination(translateShortcutName().name()).has_value());
    EXPECT_TRUE(recorder->text().isEmpty());
}

TEST_F(ShortcutRecorderTest, FollowsAChangeMadeElsewhere)
{
    // A recording field shows no text, so recording must end before the field can show a
    // combination.
    recorder->clearFocus();
    // The change goes through GlobalShortcuts and not the field, which must pick it up without
    // being focused again.
    shortcuts->setCombination(translateShortcutName().name(), KeyCombination(Qt::Key_F7, Qt::MetaModifier));
    EXPECT_EQ(recorder->text(), QKeySequence(QStringLiteral("Meta+F7")).toString(QKeySequence::NativeText));
}

} // namespace
