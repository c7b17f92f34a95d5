// The main road, end to end, with the real program in the private desktop session: Alt+Shift+E released, a real
// drag over a window that shows an English sentence, and the Spanish translation made on the device read back from
// the history file and the clipboard.
#include "DesktopInput.h"
#include "DesktopInputLock.h"
#include "HistoryRow.h"
#include "QuilloraProgram.h"
#include "TestSupport.h"

#include <QFont>
#include <QLabel>

#include <gtest/gtest.h>

using testsupport::xdotool;

namespace {

const QString kKeycodeE = QStringLiteral("26");

// A window of the program as wide and high as the whole screen: the selection overlay.
bool overlayIsShown()
{
    const QString tree = testsupport::runCommand(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    for (const QString &line : tree.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("\"quillora\"")) && line.contains(QStringLiteral("1920x1080+0+0")))
            return true;
    return false;
}

class ScreenTranslation : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::inDesktopSession())
            GTEST_SKIP() << "needs the private desktop session";
        QuilloraProgram::setUpEnglishToSpanishUser();
    }

    QuilloraProgram m_program;
};

} // namespace

TEST_F(ScreenTranslation, ShortcutDragAndTheTranslationInHistoryAndClipboard)
{
    QLabel sentence(QStringLiteral("The house is big."));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    sentence.setFont(font);
    sentence.setStyleSheet(QStringLiteral("background: white; color: black; padding: 20px;"));
    sentence.setWindowFlags(Qt::FramelessWindowHint);
    sentence.setGeometry(200, 300, 700, 120);
    sentence.show();
    testsupport::settle(300);

    ASSERT_TRUE(m_program.start()) << m_program.output().constData();
    DesktopInputLock input;
    ASSERT_TRUE(input.isLocked());

    xdotool({QStringLiteral("keydown"), QStringLiteral("alt+shift+e")});
    xdotool({QStringLiteral("keyup"), kKeycodeE});
    xdotool({QStringLiteral("keyup"), QStringLiteral("alt+shift")});
    ASSERT_TRUE(testsupport::waitFor(&overlayIsShown, 10000)) << "the overlay covers the screen";

    xdotool({QStringLiteral("mousemove"), QStringLiteral("190"), QStringLiteral("290")});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 5; ++step)
        xdotool({QStringLiteral("mousemove"), QString::number(190 + step * 144), QString::number(290 + step * 28)});
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});

    std::optional<HistoryRow> row;
    ASSERT_TRUE(testsupport::waitFor([&] { return (row = HistoryRow::newest()).has_value(); }, 60000))
        << "no history entry; program output:\n"
        << m_program.output().constData();
    ASSERT_TRUE(row->errorMessage.isEmpty()) << qPrintable(row->errorMessage);
    EXPECT_EQ(row->sourceText.trimmed(), QStringLiteral("The house is big."));
    EXPECT_EQ(row->translatedText.trimmed(), QStringLiteral("La casa es grande."));
    // The entry is written just before the copy: the clipboard may still be on its way.
    QString copied;
    EXPECT_TRUE(testsupport::waitFor([&] { return (copied = testsupport::clipboardText()) == row->translatedText; }))
        << "the translation was copied to the clipboard; it holds: " << qPrintable(copied);
}
