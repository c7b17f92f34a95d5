// The autostart entry in a temporary XDG_CONFIG_HOME, with real programs (this test and /bin/true).
#include "platform/autostart/LoginItem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture for each test, so m_config is a fresh, empty folder every time and is
// deleted with the fixture. While a test body runs, XDG_CONFIG_HOME points at that folder instead
// of the user's own configuration.
class LoginItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        m_previous = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    }
    void TearDown() override { qputenv("XDG_CONFIG_HOME", m_previous); }

    // Spelled out here and not taken from LoginItem, so that the first test can hold entryPath()
    // against an independent value.
    QString entry() const { return m_config.path() + QStringLiteral("/autostart/quillora.desktop"); }
    // Replaces whatever entry an earlier call left. A failed ASSERT leaves only this helper, and
    // the calling test goes on. The file is closed on return, so the text is on disk before
    // isEnabled() reads it.
    void writeEntry(const QByteArray &text) const
    {
        QDir().mkpath(m_config.path() + QStringLiteral("/autostart"));
        QFile file(entry());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    }

    QTemporaryDir m_config;
    QByteArray m_previous;
};

} // namespace

TEST_F(LoginItemTest, RegisterWritesALiveEntryAndUnregisterRemovesIt)
{
    // The running test binary is a program that surely exists, which matters because an entry for
    // a missing program does not count as enabled.
    const LoginItem item(QCoreApplication::applicationFilePath());
    EXPECT_EQ(LoginItem::entryPath(), entry());
    EXPECT_FALSE(item.isEnabled()) << "no entry";
    EXPECT_TRUE(item.unregisterItem().ok()) << "no entry counts as removed";

    ASSERT_TRUE(item.registerItem().ok());
    EXPECT_TRUE(item.isEnabled());
    // QDir::Hidden makes a leftover temporary file with a leading dot show up in the list too.
    EXPECT_EQ(QDir(m_config.path() + QStringLiteral("/autostart")).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("quillora.desktop")})
        << "written in one step, nothing left aside";

    ASSERT_TRUE(item.unregisterItem().ok());
    EXPECT_FALSE(QFile::exists(entry()));
    EXPECT_FALSE(item.isEnabled());
}

TEST_F(LoginItemTest, OnlyALiveEntryCountsAsEnabled)
{
    const struct {
        const char *text;
        bool enabled;
        const char *why;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=/bin/true\n", true, "a plain entry"},
        {"[Desktop Entry]\nType=Application\nExec=\"/bin/true\" --flag\n", true, "quoted, with an argument"},
        {"[Desktop Entry]\nType=Application\nExec=/bin/true\nHidden=true\n", false, "Hidden=true is the off switch"},
        {"[Desktop Entry]\nType=Application\nExec=/bin/true\nX-GNOME-Autostart-enabled=false\n", false,
         "turned off in GNOME's settings"},
        {"[Desktop Entry]\nType=Application\nExec=/nonexistent/quillora\n", false, "the program is gone"},
        {"[Desktop Entry]\nType=Link\nExec=/bin/true\n", false, "not an application"},
        {"[Other Group]\nType=Application\nExec=/bin/true\n", false, "no desktop-entry group"},
        {"[Desktop Entry]\nType=Application\nExec=\"/bin/true\n", false, "an unclosed quote"},
    };
    // One item serves all rows, so isEnabled() has to read the file anew on each call: an answer
    // kept from the first row would fail at the third, which expects false.
    const LoginItem item(QStringLiteral("/bin/true"));
    for (const auto &c : cases) {
        writeEntry(c.text);
        EXPECT_EQ(item.isEnabled(), c.enabled) << c.why;
    }
}

TEST_F(LoginItemTest, APathWithSpacesAndReservedCharactersRoundTrips)
{
    for (const QString &program : {QStringLiteral("/opt/My Apps/quillora"), QStringLiteral("/opt/a\"b$c`d\\e%f/q")}) {
        const QString exec = LoginItem::execValue(program);
        EXPECT_TRUE(exec.startsWith(QLatin1Char('"'))) << "always quoted";
        EXPECT_EQ(LoginItem::programOf(exec), program) << exec.toStdString();
    }
    // Exact values, because the round trip alone would also pass if both directions skipped the
    // same escape. A percent sign starts a field code in Exec, so 50% has to be written as 50%%.
    EXPECT_EQ(LoginItem::execValue(QStringLiteral("/opt/My Apps/q")), QStringLiteral("\"/opt/My Apps/q\""));
    EXPECT_EQ(LoginItem::execValue(QStringLiteral("/o/50%")), QStringLiteral("\"/o/50%%\""));

    // A real program under a folder with a space.
    const QString folder = m_config.path() + QStringLiteral("/with space");
    QDir().mkpath(folder);
    const QString program = folder + QStringLiteral("/quillora");
    // The paths above need not exist, but here the program must: the entry is enabled only if the
    // quoted path is read back to a real file.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/true"), program));
    const LoginItem item(program);
    ASSERT_TRUE(item.registerItem().ok());
    EXPECT_TRUE(item.isEnabled());
}

TEST_F(LoginItemTest, AFailedWriteIsReportedAndChangesNothing)
{
    // The autostart folder cannot be made: a file stands in its place.
    QFile blocker(m_config.path() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const LoginItem item(QStringLiteral("/bin/true"));
    const Result<Done> written = item.registerItem();
    ASSERT_FALSE(written.ok());
    // The message has to name the folder that could not be made.
    EXPECT_TRUE(written.error().localizedDescription().contains(QStringLiteral("autostart")));
    EXPECT_FALSE(item.isEnabled());
}
