// The drag and clipboard roads, end to end, with the real program in the private desktop session and real input:
// Ctrl+Alt+Z released over another program's window that holds a selected English sentence, and, in the double
// Ctrl+C mode, two quick Ctrl+C presses in another program's window while the clipboard holds the sentence. The
// Spanish translation made on the device is read back from the history file and the clipboard.
#include "DesktopInput.h"
#include "DesktopInputLock.h"
#include "GrabberFixtureProgram.h"
#include "HistoryRow.h"
#include "QuilloraProgram.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "platform/preferences/Preferences.h"

#include <gtest/gtest.h>

namespace {

const QString kKeycodeZ = QStringLiteral("52");
const QString kSentence = QStringLiteral("The house is big.");
const QString kModeKey = QStringLiteral("com.quillora.dragTranslateMode");

using testsupport::clipboardText;
using testsupport::xdotool;

class TextTranslation : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::inDesktopSession())
            GTEST_SKIP() << "needs the private desktop session";
        QuilloraProgram::setUpEnglishToSpanishUser();
    }
    void TearDown() override { Preferences::remove(kModeKey); }

    void startProgram() { ASSERT_TRUE(m_program.start()) << m_program.output().constData(); }

    // Waits for the history to hold `rows` entries, the newest being the sentence's translation.
    void expectTheTranslation(int rows = 1)
    {
        std::optional<HistoryRow> row;
        ASSERT_TRUE(testsupport::waitFor([&] { return (row = HistoryRow::newest()).has_value() && row->count >= rows; },
                                         60000))
            << "no history entry; program output:\n"
            << m_program.output().constData();
        ASSERT_TRUE(row->errorMessage.isEmpty()) << qPrintable(row->errorMessage);
        EXPECT_EQ(row->sourceText, kSentence);
        EXPECT_EQ(row->translatedText, QStringLiteral("La casa es grande.")) << "no white space around it";
        // The entry is written just before the copy: the clipboard may still be on its way.
        const QString translated = row->translatedText;
        QString copied;
        EXPECT_TRUE(testsupport::waitFor([&] { return (copied = clipboardText()) == translated; }))
            << "the translation was copied to the clipboard; it holds: " << qPrintable(copied);
    }

    QuilloraProgram m_program;
};

} // namespace

TEST_F(TextTranslation, DragShortcutTranslatesTheSelectionOfTheActiveWindow)
{
    struct Case {
        const char *name;
        QStringList options; // of the other program
        int copyKeys;        // the synthetic Ctrl+C it received
    };
    const Case cases[] = {
        // A selection that takes in the end of its line ends in a line break: it is no part of the text.
        {"its PRIMARY selection, read without a keystroke", {QStringLiteral("--primary"), kSentence + u'\n'}, 0},
        {"no PRIMARY: it answers the synthetic Ctrl+C", {QStringLiteral("--copy"), u' ' + kSentence + u'\n'}, 1},
    };
    Preferences::remove(kModeKey);
    startProgram();
    DesktopInputLock input;
    ASSERT_TRUE(input.isLocked());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<HistoryRow> before = HistoryRow::newest();
        GrabberFixtureProgram other(c.options);
        ASSERT_TRUE(other.waitReady());

        xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+z")});
        xdotool({QStringLiteral("keyup"), kKeycodeZ});
        xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt")});
        expectTheTranslation((before ? before->count : 0) + 1);
        EXPECT_EQ(other.copyKeys(), c.copyKeys);
    }
}

TEST_F(TextTranslation, DoubleCtrlCInAnotherWindowTranslatesTheClipboard)
{
    struct Case {
        const char *name;
        QStringList options; // of the other program
        QString before;      // on the clipboard before the presses
    };
    const Case cases[] = {
        {"the clipboard holds the text, with a line break after it, already", {}, kSentence + u'\n'},
        // As an editor that has just started: it takes the clipboard 250 ms after the second press. What the
        // clipboard held at the press is not the text.
        {"the other program copies 250 ms after the press",
         {QStringLiteral("--copy"), kSentence + u'\n', QStringLiteral("--delay"), QStringLiteral("250"),
          QStringLiteral("--last-only")},
         QStringLiteral("An older copy.")},
    };
    Preferences::setText(kModeKey, QStringLiteral("doubleCopy"));
    startProgram();
    DesktopInputLock input;
    ASSERT_TRUE(input.isLocked());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<HistoryRow> before = HistoryRow::newest();
        GrabberFixtureProgram other(c.options);
        ASSERT_TRUE(other.waitReady());
        testsupport::runCommand(QStringLiteral("xclip"),
                                {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")},
                                c.before.toUtf8());
        ASSERT_EQ(clipboardText(), c.before);

        xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"), QStringLiteral("ctrl+c"),
                 QStringLiteral("ctrl+c")});
        expectTheTranslation((before ? before->count : 0) + 1);
        EXPECT_EQ(other.copyKeys(), 2) << "both presses reached the other program";
        if (!c.options.isEmpty()) {
            EXPECT_EQ(other.lines().count(QStringLiteral("copied")), 1);
        }
    }
}
