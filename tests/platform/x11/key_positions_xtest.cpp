// The shortcut grabs follow key positions across a layout change. Run on an X server of its own, so that
// switching its layout cannot disturb the other desktop tests sharing the session's server.
#include "platform/x11/XcbKeyGrabber.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Owns an Xvfb process for the life of the object. If the server does not start, display() stays
// empty, so callers check it first.
class PrivateXServer {
public:
    PrivateXServer()
    {
        // With -displayfd 1 the server picks a free display number itself and writes it to its
        // standard output once it is ready. No number has to be agreed on, and the line also tells
        // that clients may connect.
        m_xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                              QStringLiteral("0"), QStringLiteral("640x480x24"),
                                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        // Also ends when the process has stopped, so a server that fails at once does not cost the
        // full ten seconds.
        testsupport::waitFor([this] { return m_xvfb.canReadLine() || m_xvfb.state() == QProcess::NotRunning; }, 10000);
        // A line "99" with its newline becomes the display ":99".
        const QString number = QString::fromLatin1(m_xvfb.readLine()).trimmed();
        if (!number.isEmpty())
            m_display = QLatin1Char(':') + number;
    }
    ~PrivateXServer()
    {
        m_xvfb.terminate();
        m_xvfb.waitForFinished(3000);
    }
    const QString &display() const { return m_display; }

    // Runs a client of this server while our event loop turns.
    bool run(const QString &program, const QStringList &args) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        p.setProcessEnvironment(env);
        p.start(program, args);
        // Turning the event loop instead of blocking lets the grabber in this process handle X
        // events while the client is still running.
        testsupport::waitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private:
    QProcess m_xvfb;
    QString m_display;
};

} // namespace

TEST(KeyPositionsX, ShortcutsStayOnTheirKeysWhenTheLayoutChanges)
{
    if (!testsupport::inDesktopSession())
        GTEST_SKIP() << "needs the private desktop session";
    PrivateXServer server;
    ASSERT_FALSE(server.display().isEmpty());

    const QByteArray sessionDisplay = qgetenv("DISPLAY");
    // The grabber connects while it is constructed, so DISPLAY points to the private server just
    // for that line. The session's value is put back before anything else can read it.
    qputenv("DISPLAY", server.display().toLatin1());
    XcbKeyGrabber grabber;
    qputenv("DISPLAY", sessionDisplay);
    ASSERT_TRUE(grabber.isConnected());

    const KeyCombination altShiftE(Qt::Key_E, Qt::AltModifier | Qt::ShiftModifier);
    const KeyCombination ctrlF5(Qt::Key_F5, Qt::ControlModifier);
    QList<KeyCombination> released;
    QObject::connect(&grabber, &KeyGrabber::released, [&](const KeyCombination &c) { released << c; });
    // Set under the server's starting layout, which fixes the key positions that the later presses
    // are measured against.
    grabber.setGrabs({altShiftE, ctrlF5});
    ASSERT_EQ(grabber.grabs().size(), 2);

    // Starts capturing before the layout changes, so the message waited for below cannot be
    // missed. Pressing keys before that message could still meet the old grabs.
    LogCapture log;
    ASSERT_TRUE(server.run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us"),
                                                         QStringLiteral("-variant"), QStringLiteral("dvorak")}));
    ASSERT_TRUE(testsupport::waitFor([&] { return log.contains(QStringLiteral("Keyboard mapping changed")); }, 3000));

    // Dvorak puts "." on the E position and "e" on the D position.
    ASSERT_TRUE(server.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("alt+shift+e")}));
    // The condition is never true, so this simply turns the event loop for 200 ms and gives an
    // unwanted release time to arrive.
    testsupport::waitFor([] { return false; }, 200);
    EXPECT_TRUE(released.isEmpty()) << "the key that gives \"e\" now is not the shortcut's key";

    // The number is a key code, not a symbol, so it presses the same physical key under either
    // layout. The modifiers are held around it one by one to form the shortcut's combination.
    ASSERT_TRUE(server.run(QStringLiteral("xdotool"), {QStringLiteral("keydown"), QStringLiteral("Alt_L"),
                                                       QStringLiteral("keydown"), QStringLiteral("Shift_L"),
                                                       QStringLiteral("key"), QStringLiteral("26"),
                                                       QStringLiteral("keyup"), QStringLiteral("Shift_L"),
                                                       QStringLiteral("keyup"), QStringLiteral("Alt_L")}));
    ASSERT_TRUE(testsupport::waitFor([&] { return released.size() == 1; }, 3000));
    EXPECT_EQ(released.first(), altShiftE) << "the key in the E position";

    ASSERT_TRUE(server.run(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+F5")}));
    // The list is not cleared in between, so two entries mean one release for each shortcut.
    ASSERT_TRUE(testsupport::waitFor([&] { return released.size() == 2; }, 3000));
    EXPECT_EQ(released.last(), ctrlF5) << "keys outside the main block are found by symbol";
}
