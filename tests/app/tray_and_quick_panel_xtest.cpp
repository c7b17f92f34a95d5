// The real program in the private desktop session, used as a user would: a real click on its tray icon opens the
// menu and "About Quillora" opens the about window; the quick-translate shortcut opens the panel, typed text is
// translated on the device and copied, Ctrl+Shift+C copies it again, Escape closes the panel.
#include "DesktopInputLock.h"
#include "DesktopInput.h"
#include "QuilloraProgram.h"
#include "TestSupport.h"

#include <QPoint>
#include <QRegularExpression>

#include <gtest/gtest.h>

using testsupport::runCommand;
using testsupport::xdotool;

namespace {

// The centre of the program's tray icon, once the tray host has embedded it.
std::optional<QPoint> trayIconCentre()
{
    const QString tree = runCommand(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
    for (const QString &line : tree.split(QLatin1Char('\n'))) {
        const qsizetype indent = line.size() - line.trimmed().size();
        if (!line.contains(QStringLiteral("(\"quillora\" \"Quillora\")")) || indent <= 6)
            continue;
        const QString id = line.trimmed().section(QLatin1Char(' '), 0, 0);
        const QString info = runCommand(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        auto number = [&](const char *label) {
            const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s+(-?\\d+)"));
            return re.match(info).captured(1).toInt();
        };
        const int width = number("Width");
        const int height = number("Height");
        if (width <= 1 || height <= 1)
            continue;
        return QPoint(number("Absolute upper-left X") + width / 2, number("Absolute upper-left Y") + height / 2);
    }
    return std::nullopt;
}

// Whether a window of the program with exactly this title is on screen.
bool windowShown(const QString &title)
{
    const QString ids = runCommand(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                               QStringLiteral("--name"),
                                                               QStringLiteral("^%1$").arg(title)});
    return !ids.trimmed().isEmpty();
}

class TrayAndQuickPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::inDesktopSession())
            GTEST_SKIP() << "needs the private desktop session";
        QuilloraProgram::setUpEnglishToSpanishUser();
        ASSERT_TRUE(m_program.start()) << m_program.output().constData();
    }
    QuilloraProgram m_program;
};

} // namespace

TEST_F(TrayAndQuickPanel, AClickOnTheTrayIconOpensTheMenuAndItsAboutCommand)
{
    std::optional<QPoint> icon;
    ASSERT_TRUE(testsupport::waitFor([&] { return bool(icon = trayIconCentre()); }, 10000)) << "no tray icon";
    DesktopInputLock input;
    ASSERT_TRUE(input.isLocked());
    EXPECT_FALSE(windowShown(QStringLiteral("About Quillora")));

    xdotool({QStringLiteral("mousemove"), QString::number(icon->x()), QString::number(icon->y())});
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
    testsupport::settle(500);
    // The fifth entry: the three translations, "Recent Translations", then "About Quillora".
    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("Down"),
             QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
             QStringLiteral("Return")});
    EXPECT_TRUE(testsupport::waitFor([] { return windowShown(QStringLiteral("About Quillora")); }, 10000))
        << m_program.output().constData();
}

TEST_F(TrayAndQuickPanel, TheShortcutOpensThePanelThatTranslatesAndCopies)
{
    DesktopInputLock input;
    ASSERT_TRUE(input.isLocked());
    testsupport::settle(500);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+e")});
    ASSERT_TRUE(testsupport::waitFor([] { return windowShown(QStringLiteral("Quillora")); }, 10000))
        << m_program.output().constData();
    testsupport::settle(300);
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), QStringLiteral("  Good morning ")});
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    EXPECT_TRUE(testsupport::waitFor([] { return testsupport::clipboardText() == QStringLiteral("Buenos días"); }, 20000))
        << "clipboard: " << testsupport::clipboardText().toStdString() << "\n" << m_program.output().constData();

    // Ctrl+Shift+C, as the keyboard sends it, copies the result again.
    runCommand(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard")}, "something else");
    ASSERT_TRUE(testsupport::waitFor([] { return testsupport::clipboardText() == QStringLiteral("something else"); }));
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+shift+c")});
    EXPECT_TRUE(testsupport::waitFor([] { return testsupport::clipboardText() == QStringLiteral("Buenos días"); }, 5000));

    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    EXPECT_TRUE(testsupport::waitFor([] { return !windowShown(QStringLiteral("Quillora")); }, 10000));
}
