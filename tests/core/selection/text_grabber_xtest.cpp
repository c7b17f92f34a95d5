// The selected-text grabber against another X program (tests/fixtures/grabber_fixture) with real input.
#include "core/selection/TextGrabber.h"

#include "DesktopInputLock.h"
#include "DesktopInput.h"
#include "GrabberFixtureProgram.h"
#include "QtPrinters.h"
#include "TestSupport.h"
#include "platform/monitors/GlobalKeyMonitor.h"
#include "platform/preferences/Preferences.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Runs a command while our event loop turns (we may own the selection it asks for).
QByteArray run(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, args);
    p.waitForStarted();
    // A null array means that no input is wanted. An empty but non-null one still closes the
    // channel, so a program that reads to the end of its input can finish.
    if (!input.isNull()) {
        p.write(input);
        p.closeWriteChannel();
    }
    // Watches the state instead of blocking in waitForFinished(), which would keep this process
    // from answering a request for a selection it owns.
    testsupport::waitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
    return p.readAllStandardOutput();
}

// Another program owns the clipboard with these bytes of this type (xclip keeps serving it in the background).
// Returns once this process has taken notice of the change, as it would have long before a user's shortcut.
void offerClipboardNow(const QString &type, const QByteArray &bytes)
{
    // Waits for the command alone. The notice of the change may still be on its way to this
    // process when this returns, which is what the caller in the ignored-key test wants.
    run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                  type, QStringLiteral("-i")},
        bytes);
}

void offerClipboard(const QString &type, const QByteArray &bytes)
{
    int notices = 0;
    QObject guard;
    // Connected before the command runs, so the notice cannot slip by. The guard ends the
    // connection on return, since the lambda holds a reference to a local counter.
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::changed, &guard, [&](QClipboard::Mode mode) {
        // The signal is also sent for the primary selection, which must not count here.
        notices += mode == QClipboard::Clipboard ? 1 : 0;
    });
    run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                                  type, QStringLiteral("-i")},
        bytes);
    // Qt presents the X target UTF8_STRING under the MIME name text/plain, so the format to look
    // for differs from the one given to xclip. Other types keep their name.
    const QString mime = type == QLatin1String("UTF8_STRING") ? QStringLiteral("text/plain") : type;
    EXPECT_TRUE(testsupport::waitFor(
        [&] {
            const QMimeData *data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
            // Both halves are needed: matching bytes alone could be left from an earlier offer,
            // and a notice alone does not show that the new content can be read.
            return notices > 0 && data && data->formats().contains(mime) && data->data(mime) == bytes;
        },
        5000));
    // The predicate is never true, so the wait lasts its full time. Later tests use the same form
    // as a plain pause.
    testsupport::waitFor([] { return false; }, 50); // a notice that trails the first
}

// Reads the clipboard through a separate X client, as another program would see it. After a
// restore this process may own the clipboard, so the read relies on run() keeping events moving. A
// type that is not offered gives empty bytes.
QByteArray clipboardAs(const QString &type)
{
    return run(QStringLiteral("xclip"),
               {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-t"),
                type});
}

// A missing text alone does not tell a grab that found nothing from one that ended in an error;
// cancelled is set for an error that is a cancellation.
struct Outcome {
    bool done = false;
    bool cancelled = false;
    std::optional<QString> text;
    qint64 elapsedMs = 0;
};

// Holds the desktop input lock for the length of a test, because focus, keystrokes and selections
// are shared by the whole session. The lock is declared first and so released last, after the
// grabber is gone.
class TextGrabberX : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The skip returns from here before the lock is taken, and the test body does not run.
        if (!testsupport::inDesktopSession())
            GTEST_SKIP() << "needs the private desktop session";
        inputLock = std::make_unique<DesktopInputLock>();
        ASSERT_TRUE(inputLock->isLocked());
        // The terminal test leaves its last list stored, so each test starts by going back to the
        // default one.
        Preferences::remove(TextGrabber::terminalClassesKey());
    }

    Outcome grab(TaskHandle task = {})
    {
        Outcome out;
        QElapsedTimer clock;
        clock.start();
        grabber.grabSelectedText(task).then(&context, [&](Result<std::optional<QString>> r) {
            out.done = true;
            // Read inside the continuation, so the time excludes any delay before the waiting loop
            // notices that the answer is in.
            out.elapsedMs = clock.elapsed();
            if (r.ok())
                out.text = r.value();
            else
                out.cancelled = r.error().isCancellation();
        });
        EXPECT_TRUE(testsupport::waitFor([&] { return out.done; }, 5000));
        return out;
    }

    std::unique_ptr<DesktopInputLock> inputLock;
    QObject context;
    TextGrabber grabber;
};

} // namespace

TEST_F(TextGrabberX, PrimaryOfTheActiveWindowIsTakenWithoutAKeystroke)
{
    GrabberFixtureProgram app({QStringLiteral("--primary"), QStringLiteral("  words selected in the active window  ")});
    ASSERT_TRUE(app.waitReady());
    const Outcome out = grab();
    EXPECT_EQ(out.text, QStringLiteral("  words selected in the active window  ")) << "untrimmed";
    EXPECT_EQ(grabber.lastPollCount(), 0);
    // A key press reaches the other program asynchronously. Without this pause a count of zero
    // could just mean that it had not arrived yet.
    testsupport::waitFor([] { return false; }, 300);
    EXPECT_EQ(app.copyKeys(), 0);
}

TEST_F(TextGrabberX, PrimaryOfAnInactiveWindowIsIgnored)
{
    // This program owns the primary selection without having the focus, so there is text to take
    // but it does not belong to the active window. The grab has to fall through to the keystroke.
    GrabberFixtureProgram stale({QStringLiteral("--primary"), QStringLiteral("left behind elsewhere"), QStringLiteral("--no-focus")});
    ASSERT_TRUE(stale.waitReady());
    GrabberFixtureProgram active({QStringLiteral("--copy"), QStringLiteral("copied from the active window")});
    ASSERT_TRUE(active.waitReady());
    offerClipboard(QStringLiteral("UTF8_STRING"), "what the user had");

    const Outcome out = grab();
    EXPECT_EQ(out.text, QStringLiteral("copied from the active window"));
    EXPECT_EQ(active.copyKeys(), 1);
    EXPECT_EQ(stale.copyKeys(), 0);
    EXPECT_EQ(clipboardAs(QStringLiteral("UTF8_STRING")), QByteArray("what the user had")) << "restored";
}

TEST_F(TextGrabberX, ACopyOnTheThirdPoll)
{
    GrabberFixtureProgram app({QStringLiteral("--copy"), QStringLiteral("a selection longer than fifty characters, returned "
                                                          "whole and not cut at all"),
                 QStringLiteral("--delay"), QStringLiteral("125")});
    ASSERT_TRUE(app.waitReady());
    const Outcome out = grab();
    EXPECT_EQ(out.text, QStringLiteral("a selection longer than fifty characters, returned whole and not cut at all"));
    // The copy lands about 125 ms after the key. With polls 50 ms apart, those at 50 and 100 ms
    // see nothing and the one at 150 ms finds it, hence three polls and at least 150 ms.
    EXPECT_EQ(grabber.lastPollCount(), 3);
    EXPECT_GE(out.elapsedMs, 150);
    EXPECT_LT(out.elapsedMs, 400);
}

TEST_F(TextGrabberX, AProgramThatIgnoresTheKeyLeavesTheClipboardAsItWas)
{
    GrabberFixtureProgram app({});
    ASSERT_TRUE(app.waitReady());
    // Right before the shortcut, so that the notice of this change may still be on its way: it must not pass for
    // the copy.
    offerClipboardNow(QStringLiteral("UTF8_STRING"), "kept");
    const Outcome out = grab();
    EXPECT_FALSE(out.text.has_value()) << out.text.value_or(QString()).toStdString();
    EXPECT_FALSE(out.cancelled);
    EXPECT_EQ(app.copyKeys(), 1);
    // The grabber gives up after ten polls, which at 50 ms each make the 500 ms below. Running out
    // of polls is an answer without text, not a cancellation.
    EXPECT_EQ(grabber.lastPollCount(), 10);
    EXPECT_GE(out.elapsedMs, 500);
    EXPECT_EQ(clipboardAs(QStringLiteral("UTF8_STRING")), QByteArray("kept"));
}

TEST_F(TextGrabberX, AnImageOnTheClipboardSurvives)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 90));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // Encoded once, so the final check compares the PNG bytes themselves. A restore that decoded
    // the image and encoded it again could show the same picture and still fail.
    image.save(&buffer, "PNG");
    offerClipboard(QStringLiteral("image/png"), png);

    GrabberFixtureProgram app({QStringLiteral("--copy"), QStringLiteral("some text")});
    ASSERT_TRUE(app.waitReady());
    const Outcome out = grab();
    EXPECT_EQ(out.text, QStringLiteral("some text"));
    EXPECT_EQ(clipboardAs(QStringLiteral("image/png")), png) << "the image is back, byte for byte";
}

TEST_F(TextGrabberX, ClipboardFormatsOverTheSizeCapAreLeftOut)
{
    // 4096 bytes exceed the cap of 1000 set next, so the snapshot leaves this format out. Once the
    // copy has replaced it there is nothing to put back, and the last check finds no image.
    offerClipboard(QStringLiteral("image/png"), QByteArray(4096, 'x'));
    grabber.setClipboardSizeCap(1000);
    GrabberFixtureProgram app({QStringLiteral("--copy"), QStringLiteral("copied")});
    ASSERT_TRUE(app.waitReady());
    EXPECT_EQ(grab().text, QStringLiteral("copied"));
    EXPECT_TRUE(clipboardAs(QStringLiteral("image/png")).isEmpty());
}

TEST_F(TextGrabberX, TerminalsGetNoKeystroke)
{
    // An absent list means that the preference is removed and the default list applies.
    struct Case {
        QString resourceName;
        QString className;
        std::optional<QString> list;
        bool terminal;
        const char *why;
    };
    // The fourth row shows that entries are split at commas, stripped of spaces and compared
    // without case: "foo, editor" matches the class Editor. In the last row XTerm gets the
    // keystroke because "kitty" is then the whole list.
    const Case cases[] = {
        {QStringLiteral("xterm"), QStringLiteral("XTerm"), std::nullopt, true, "xterm on the default list"},
        {QStringLiteral("gnome-terminal-server"), QStringLiteral("Gnome-terminal"), std::nullopt, true,
         "matched without case"},
        {QStringLiteral("grabber_fixture"), QStringLiteral("Editor"), std::nullopt, false, "an editor"},
        {QStringLiteral("grabber_fixture"), QStringLiteral("Editor"), QStringLiteral("foo, editor"), true,
         "the stored list"},
        {QStringLiteral("xterm"), QStringLiteral("XTerm"), QStringLiteral("kitty"), false,
         "the stored list replaces the default"},
    };
    for (const Case &c : cases) {
        // Each row sets or removes the preference before its grab, so the list of the row before
        // does not carry over.
        if (c.list)
            Preferences::setText(TextGrabber::terminalClassesKey(), *c.list);
        else
            Preferences::remove(TextGrabber::terminalClassesKey());
        GrabberFixtureProgram app({QStringLiteral("--class"), c.className, QStringLiteral("--copy"), QStringLiteral("output")},
                    c.resourceName);
        ASSERT_TRUE(app.waitReady()) << c.why;
        const Outcome out = grab();
        // Gives a stray keystroke time to arrive before the count is read.
        testsupport::waitFor([] { return false; }, 200);
        EXPECT_EQ(app.copyKeys(), c.terminal ? 0 : 1) << c.why;
        EXPECT_EQ(out.text.has_value(), !c.terminal) << c.why;
    }
}

TEST_F(TextGrabberX, CancellationAnswersAtOnceAndStillUndoesALateCopy)
{
    offerClipboard(QStringLiteral("UTF8_STRING"), "mine");
    // The copy lands after the cancellation, well inside the polling window.
    GrabberFixtureProgram app({QStringLiteral("--copy"), QStringLiteral("late copy"), QStringLiteral("--delay"),
                 QStringLiteral("150")});
    ASSERT_TRUE(app.waitReady());
    const TaskHandle task = TaskHandle::create();
    // Cancels at about 60 ms, while the copy is due about 150 ms after the key. The answer must
    // come before 200 ms, although the polling goes on behind it.
    QTimer::singleShot(60, [task] { task.cancel(); });
    const Outcome out = grab(task);
    EXPECT_TRUE(out.cancelled);
    EXPECT_LT(out.elapsedMs, 200);
    // Outlasts the 500 ms polling window, so the late copy has been seen and undone by the check.
    // The undo happens after the answer, so the grabber must still be alive here; it is a member
    // of the fixture.
    testsupport::waitFor([] { return false; }, 700);
    EXPECT_EQ(clipboardAs(QStringLiteral("UTF8_STRING")), QByteArray("mine")) << "polls " << grabber.lastPollCount();
}

// The double Ctrl+C trigger's read: the copy of the user's own press, told from other changes by the X server's
// time at which the clipboard was taken, against the time of the press as the desktop's key monitor saw it.
TEST_F(TextGrabberX, TheCopyOfAPressIsToldByItsTime)
{
    GlobalKeyMonitor monitor;
    monitor.setActive(true);
    ASSERT_TRUE(monitor.isWorking());
    struct Case {
        const char *why;
        int copyDelayMs;     // after the press, in the other program
        bool markAfterCopy;  // the mark is taken once the copy is in, not as the press is seen
        qint64 pressShiftMs; // added to the press' time in the mark
        int polls;           // of the wait; -1: more than none, fewer than all
    };
    const Case cases[] = {
        {"the copy lands 150 ms after the press: awaited", 150, false, 0, -1},
        {"the copy came before the press reached us: taken at the first look", 0, true, 0, 0},
        {"a copy stamped before the press is not its copy: the whole bound passes", 150, false, 60000,
         TextGrabber::kMaxPolls},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        offerClipboard(QStringLiteral("UTF8_STRING"), "held before the press");
        GrabberFixtureProgram app({QStringLiteral("--copy"), QStringLiteral("the copy of the press"),
                                   QStringLiteral("--delay"), QString::number(c.copyDelayMs)});
        ASSERT_TRUE(app.waitReady());
        std::optional<ClipboardMark> mark;
        quint32 pressTime = 0;
        QObject guard;
        QObject::connect(&monitor, &GlobalKeyMonitor::keyPressed, &guard, [&](const GlobalKeyEvent &event) {
            if (event.key != Qt::Key_C)
                return;
            pressTime = event.serverTime + quint32(c.pressShiftMs);
            if (!c.markAfterCopy)
                mark = grabber.markClipboard(pressTime);
        });
        testsupport::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+c")});
        if (c.markAfterCopy) {
            ASSERT_TRUE(testsupport::waitFor([&] {
                return pressTime && QGuiApplication::clipboard()->text() == QStringLiteral("the copy of the press");
            }));
            mark = grabber.markClipboard(pressTime);
        }
        ASSERT_TRUE(testsupport::waitFor([&] { return mark.has_value(); }));
        EXPECT_NE(pressTime, 0u);

        std::optional<std::optional<QString>> text;
        grabber.copiedText(*mark).then(&context, [&](Result<std::optional<QString>> r) {
            text = r.ok() ? r.value() : std::nullopt;
        });
        ASSERT_TRUE(testsupport::waitFor([&] { return text.has_value(); }, 3000));
        EXPECT_EQ(*text, QStringLiteral("the copy of the press"));
        if (c.polls < 0) {
            EXPECT_GT(grabber.lastPollCount(), 0);
            EXPECT_LT(grabber.lastPollCount(), TextGrabber::kMaxPolls);
        } else {
            EXPECT_EQ(grabber.lastPollCount(), c.polls);
        }
    }
}
