// The autostart entry in a temporary XDG_CONFIG_HOME, with real programs (this test, /bin/true and small scripts).
#include "TestSupport.h"
#include "platform/autostart/LoginItem.h"
#include "platform/files/RegularFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// Program paths with the characters the desktop-entry format reserves: the Exec value quotes the path and escapes
// `"`, `` ` ``, `$` and `\` for the quoting, then every `\` again for the string, and `%` as "%%". The entry must
// read back as enabled, and the desktop's own launcher (GLib's, through gio) must run that very program.
TEST_F(LoginItemTest, AwkwardProgramPathsRoundTripAndLaunch)
{
    const struct {
        const char *program;
        const char *exec;
    } encodings[] = {
        {"/opt/My Apps/q", R"("/opt/My Apps/q")"},
        {"/opt/a\"b/q", R"("/opt/a\\"b/q")"},
        {"/opt/a\\b/q", R"("/opt/a\\\\b/q")"},
        {"/opt/a$b/q", R"("/opt/a\\$b/q")"},
        {"/opt/a`b/q", R"("/opt/a\\`b/q")"},
        {"/opt/50%/q", R"("/opt/50%%/q")"},
        {"/opt/it's/q", R"("/opt/it's/q")"},
    };
    for (const auto &e : encodings) {
        const QString program = QString::fromUtf8(e.program);
        EXPECT_EQ(LoginItem::execValue(program), QString::fromUtf8(e.exec)) << e.program;
        EXPECT_EQ(LoginItem::programOf(LoginItem::execValue(program)), program) << e.program;
    }

    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    const QString folders[] = {
        QStringLiteral("with space"), QStringLiteral("quote\"d"), QStringLiteral("back\\slash"),
        QStringLiteral("dollar$HOME"), QStringLiteral("back`tick`"), QStringLiteral("per%cent%%"),
        QStringLiteral("all \" \\ $ ` ' \\\\ \\\" $(true)"), QStringLiteral("all with % \" \\ $ `"),
    };
    for (const QString &name : folders) {
        const QString folder = m_config.path() + QStringLiteral("/programs/") + name;
        ASSERT_TRUE(QDir().mkpath(folder)) << name.toStdString();
        const QString program = folder + QStringLiteral("/quillora");
        // The program leaves a mark beside itself when it runs.
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n: > \"$0.ran\"\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

        const LoginItem item(program);
        ASSERT_TRUE(item.registerItem().ok()) << name.toStdString();
        EXPECT_TRUE(item.isEnabled()) << name.toStdString() << ": the Exec value must read back as this program";
        // GLib looks for the program under its Exec text before expanding "%%", so it cannot launch a program whose
        // path holds a percent sign however the entry is written; other desktops read such an entry as written.
        if (gio.isEmpty() || name.contains(QLatin1Char('%')))
            continue;
        QProcess launch;
        launch.start(gio, {QStringLiteral("launch"), entry()});
        ASSERT_TRUE(launch.waitForFinished(30000));
        EXPECT_TRUE(testsupport::waitFor([&] { return QFile::exists(program + QStringLiteral(".ran")); }, 10000))
            << name.toStdString() << ": the desktop ran another program: "
            << launch.readAllStandardError().toStdString();
    }
}

// What stands at the entry's name is never written through: a link is replaced by the new entry (the file it
// pointed to keeps its bytes), a FIFO or a folder refuses the write with a clear error and stays as it is.
TEST_F(LoginItemTest, TurningOnReplacesALinkAndNeverWritesThroughIt)
{
    QDir().mkpath(m_config.path() + QStringLiteral("/autostart"));
    const QString victim = m_config.path() + QStringLiteral("/precious.txt");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own file\n");
    }
    ASSERT_TRUE(QFile::link(victim, entry()));
    const LoginItem item(QStringLiteral("/bin/true"));
    ASSERT_TRUE(item.registerItem().ok());
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray("the user's own file\n")) << "the link's target was written";
    }
    EXPECT_FALSE(QFileInfo(entry()).isSymLink()) << "the link itself is replaced";
    EXPECT_TRUE(item.isEnabled());

    // A dangling link: the new entry takes its place and nothing is made where it pointed.
    ASSERT_TRUE(QFile::remove(entry()));
    const QString nowhere = m_config.path() + QStringLiteral("/made-through-the-link");
    ASSERT_TRUE(QFile::link(nowhere, entry()));
    ASSERT_TRUE(item.registerItem().ok());
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_TRUE(item.isEnabled());

    // A FIFO is refused without waiting for a reader, and stays.
    ASSERT_TRUE(QFile::remove(entry()));
    ASSERT_EQ(::mkfifo(QFile::encodeName(entry()).constData(), 0600), 0);
    const Result<Done> refused = item.registerItem();
    ASSERT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error().localizedDescription().contains(QStringLiteral("quillora.desktop")))
        << refused.error().localizedDescription().toStdString();
    EXPECT_EQ(RegularFiles::kindAt(entry()), RegularFiles::Kind::Other);
}

// What isEnabled() gives, asked in a child process with at most 1 GiB of data memory and a minute's time: a read
// that blocks or goes on without bound shows as such here, instead of hanging the test or exhausting the machine.
namespace {

// "off", "on", "blocked" (no answer within the minute) or "failed" (the child ran out of memory or crashed).
std::string askEnabledInChild(const LoginItem &item)
{
    int channel[2];
    if (::pipe(channel) != 0)
        return "failed";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const struct rlimit limit = {rlim_t(1) << 30, rlim_t(1) << 30};
        ::setrlimit(RLIMIT_DATA, &limit);
        try {
            const char answer = item.isEnabled() ? '1' : '0';
            (void)!::write(channel[1], &answer, 1);
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    std::string asked = "failed";
    int status = 0;
    pid_t ended = 0;
    for (int waited = 0; waited < 600 && (ended = ::waitpid(child, &status, WNOHANG)) == 0; ++waited)
        ::usleep(100 * 1000);
    if (ended == 0) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        asked = "blocked";
    } else {
        char answer = 0;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && ::read(channel[0], &answer, 1) == 1)
            asked = answer == '1' ? "on" : "off";
    }
    ::close(channel[0]);
    return asked;
}

} // namespace

// Reading the entry (the settings window does it when it opens) neither waits on what stands there nor reads
// without end: a FIFO with no writer, a link to /dev/zero and an oversized file all count as "not enabled".
TEST_F(LoginItemTest, ReadingTheEntryNeverBlocksOrSwamps)
{
    const LoginItem item(QStringLiteral("/bin/true"));
    QDir().mkpath(m_config.path() + QStringLiteral("/autostart"));

    ASSERT_EQ(::mkfifo(QFile::encodeName(entry()).constData(), 0600), 0);
    EXPECT_EQ(askEnabledInChild(item), "off") << "a FIFO at the entry: blocked means the read waited for good";
    ASSERT_TRUE(QFile::remove(entry()));

    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), entry()));
    EXPECT_EQ(askEnabledInChild(item), "off") << "a link to /dev/zero: failed means it was read without end";
    ASSERT_TRUE(QFile::remove(entry()));

    // A live entry, then padded far beyond any entry's size.
    const QByteArray live = "[Desktop Entry]\nType=Application\nExec=/bin/true\n";
    writeEntry(live + QByteArray(1024 * 1024, '#'));
    EXPECT_FALSE(item.isEnabled()) << "an oversized file is not an entry";

    // A link to a live entry elsewhere is read as that entry: reading follows a link to a regular file.
    const QString elsewhere = m_config.path() + QStringLiteral("/elsewhere.desktop");
    {
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(live);
    }
    ASSERT_TRUE(QFile::remove(entry()));
    ASSERT_TRUE(QFile::link(elsewhere, entry()));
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
