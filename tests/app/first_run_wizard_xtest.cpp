// A new user's first start of the real program in the private desktop session: the wizard appears, real key
// presses go back and forth through its steps, Spanish is picked and the wizard finished; then Alt+Shift+E and a
// drag over an English sentence give its Spanish translation. With QUILLORA_SHOTS_DIR set, each step's screen is
// saved there to be looked at.
#include "DesktopInput.h"
#include "DesktopInputLock.h"
#include "HistoryRow.h"
#include "QuilloraProgram.h"
#include "TestSupport.h"
#include "platform/preferences/Preferences.h"
#include "shell/OnboardingCheck.h"

#include <QFont>
#include <QLabel>

#include <gtest/gtest.h>

using testsupport::xdotool;

namespace {

const QString kKeycodeE = QStringLiteral("26");
const QString kTarget = QStringLiteral("com.quillora.targetLanguageCode");
const QString kCompleted = QStringLiteral("com.quillora.hasCompletedOnboarding");

// The wizard: a viewable 480 x 420 window of the program.
bool wizardIsShown()
{
    const QString ids = testsupport::runCommand(
        QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                    QStringLiteral("^Quillora$")});
    for (const QString &id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString info = testsupport::runCommand(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id.trimmed()});
        if (info.contains(QStringLiteral("Width: 480")) && info.contains(QStringLiteral("Height: 420")))
            return true;
    }
    return false;
}

bool overlayIsShown()
{
    const QString tree =
        testsupport::runCommand(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    for (const QString &line : tree.split(QLatin1Char('\n')))
        if (line.contains(QStringLiteral("\"quillora\"")) && line.contains(QStringLiteral("1920x1080+0+0")))
            return true;
    return false;
}

void screenshot(const char *name)
{
    const QString dir = qEnvironmentVariable("QUILLORA_SHOTS_DIR");
    if (dir.isEmpty())
        return;
    testsupport::settle(400); // the step dots' slide has ended
    testsupport::runCommand(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                       dir + QLatin1Char('/') + QLatin1String(name) + ".png"});
}

void key(const char *name)
{
    xdotool({QStringLiteral("key"), QLatin1String(name)});
    testsupport::settle(250);
}

class FirstRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::inDesktopSession())
            GTEST_SKIP() << "needs the private desktop session";
        clear();
    }
    void TearDown() override { clear(); }

    static void clear()
    {
        for (const QString &key : OnboardingCheck::existingUserKeys())
            Preferences::remove(key);
        Preferences::remove(kCompleted);
    }

    QuilloraProgram m_program;
};

} // namespace

TEST_F(FirstRun, TheWizardLeadsANewUserToSpanishScreenTranslations)
{
    QLabel sentence(QStringLiteral("The house is big and the garden is beautiful."));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(36);
    sentence.setFont(font);
    sentence.setStyleSheet(QStringLiteral("background: white; color: black; padding: 20px;"));
    sentence.setWindowFlags(Qt::FramelessWindowHint);
    sentence.setGeometry(200, 600, 1100, 110);
    sentence.show();
    testsupport::settle(300);

    ASSERT_TRUE(m_program.start()) << m_program.output().constData();
    ASSERT_TRUE(testsupport::waitFor(&wizardIsShown, 15000)) << "a first start shows the wizard";
    DesktopInputLock input;
    ASSERT_TRUE(input.isLocked());
    testsupport::settle(500);
    screenshot("1-shortcut");

    // The display allows capture, so the wizard opened on the shortcut step: Escape goes back to the first step,
    // Return twice leads to the language step. Had either key gone astray, the user would finish with Korean.
    key("Escape");
    screenshot("0-permission");
    key("Return");
    key("Return");
    screenshot("2-language");
    EXPECT_TRUE(wizardIsShown());
    EXPECT_FALSE(Preferences::contains(kCompleted)) << "nothing is finished before the last step";

    // The target picker takes the focus by Tab; each Down stores the next language at once.
    key("Tab");
    for (int i = 0; i < 30 && Preferences::text(kTarget).value_or(QString()) != QLatin1String("es"); ++i)
        key("Down");
    ASSERT_EQ(Preferences::text(kTarget).value_or(QString()), QStringLiteral("es"));
    screenshot("2-spanish");
    key("Return"); // Spanish's pack is installed: "Get Started"
    ASSERT_TRUE(testsupport::waitFor([] { return !wizardIsShown(); }, 5000)) << "finishing closes the wizard";
    EXPECT_EQ(Preferences::text(kCompleted).value_or(QString()), QStringLiteral("true"));
    EXPECT_EQ(Preferences::text(kTarget).value_or(QString()), QStringLiteral("es"));

    xdotool({QStringLiteral("keydown"), QStringLiteral("alt+shift+e")});
    xdotool({QStringLiteral("keyup"), kKeycodeE});
    xdotool({QStringLiteral("keyup"), QStringLiteral("alt+shift")});
    ASSERT_TRUE(testsupport::waitFor(&overlayIsShown, 10000)) << "the capture shortcut opens the overlay";
    xdotool({QStringLiteral("mousemove"), QStringLiteral("190"), QStringLiteral("590")});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 5; ++step)
        xdotool({QStringLiteral("mousemove"), QString::number(190 + step * 224), QString::number(590 + step * 26)});
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});

    std::optional<HistoryRow> row;
    ASSERT_TRUE(testsupport::waitFor([&] { return (row = HistoryRow::newest()).has_value(); }, 60000))
        << "no history entry; program output:\n"
        << m_program.output().constData();
    screenshot("3-translation");
    ASSERT_TRUE(row->errorMessage.isEmpty()) << qPrintable(row->errorMessage);
    EXPECT_EQ(row->sourceText.simplified(), QStringLiteral("The house is big and the garden is beautiful."));
    EXPECT_TRUE(row->translatedText.contains(QStringLiteral("casa"))) << qPrintable(row->translatedText);
}
