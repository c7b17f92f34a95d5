// The grabber's decisions over a stand-in desktop; the X11 paths are in text_grabber_xtest.cpp.
#include "core/selection/TextGrabber.h"

#include "LogCapture.h"
#include "TestSupport.h"
#include "platform/selection/SelectedTextPlatform.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace {

class FakeDesktop final : public SelectedTextPlatform {
public:
    std::optional<QString> selection;
    std::optional<WindowClass> active = WindowClass{QStringLiteral("editor"), QStringLiteral("Editor")};
    bool keystrokeWorks = true;
    std::optional<QString> copyGives; // what the focused program copies at the keystroke
    int keystrokes = 0;
    int restores = 0;
    // Raised by a copy in sendCopyKeystroke() and not by restoreClipboard(), so putting the old
    // content back does not look like another copy.
    quint64 changes = 0;
    ClipboardSnapshot clipboard;

    bool isAvailable() const override { return true; }
    std::optional<WindowClass> activeWindowClass() override { return active; }
    std::optional<QString> activeWindowSelection() override { return selection; }
    bool sendCopyKeystroke() override
    {
        ++keystrokes;
        if (keystrokeWorks && copyGives) {
            clipboard = {};
            clipboard.formats.append({QStringLiteral("text/plain"), copyGives->toUtf8()});
            ++changes;
        }
        return keystrokeWorks;
    }
    ClipboardMark markClipboard(quint32) override { return {changes, 0}; }
    bool clipboardChangedSince(const ClipboardMark &mark) override { return changes != mark.notices; }
    std::optional<QString> clipboardText() override
    {
        for (const auto &f : clipboard.formats) {
            if (f.mimeType == QLatin1String("text/plain"))
                return QString::fromUtf8(f.data);
        }
        return std::nullopt;
    }
    ClipboardSnapshot snapshotClipboard(qint64) override { return clipboard; }
    void restoreClipboard(const ClipboardSnapshot &snapshot) override
    {
        ++restores;
        clipboard = snapshot;
    }
};

// Turns the asynchronous answer into a return value, waiting up to 3000 ms. An error and an answer
// without text both come back as nullopt; only the failed flag tells them apart.
std::optional<QString> grab(TextGrabber &grabber, bool *failed = nullptr)
{
    QObject context;
    bool done = false;
    std::optional<QString> text;
    grabber.grabSelectedText().then(&context, [&](Result<std::optional<QString>> r) {
        done = true;
        if (r.ok())
            text = r.value();
        else if (failed)
            *failed = true;
    });
    EXPECT_TRUE(testsupport::waitFor([&] { return done; }, 3000));
    return text;
}

} // namespace

TEST(TextGrabber, Paths)
{
    struct Case {
        std::optional<QString> selection;
        std::optional<QString> copyGives;
        bool keystrokeWorks;
        std::optional<QString> expected;
        int keystrokes;
        int restores;
        const char *why;
    };
    // In the second row the empty selection is passed over, the keystroke puts "copied" in place
    // of the image and moves the counter from 0 to 1, and the restore brings the image back: one
    // keystroke, one restore.
    const Case cases[] = {
        {QStringLiteral("   "), std::nullopt, true, QStringLiteral("   "), 0, 0,
         "a selection of spaces is text; trimming is the caller's"},
        {QStringLiteral(""), QStringLiteral("copied"), true, QStringLiteral("copied"), 1, 1,
         "an empty selection leads to the keystroke"},
        {std::nullopt, QStringLiteral("\n copied \n"), true, QStringLiteral("\n copied \n"), 1, 1,
         "the copy is returned untrimmed and the clipboard put back"},
        {std::nullopt, QStringLiteral(""), true, std::nullopt, 1, 1, "an empty copy is no text, still undone"},
        {std::nullopt, QStringLiteral("never"), false, std::nullopt, 1, 0,
         "a keystroke that cannot be made leaves the clipboard alone"},
    };
    for (const Case &c : cases) {
        FakeDesktop desktop;
        desktop.selection = c.selection;
        desktop.copyGives = c.copyGives;
        desktop.keystrokeWorks = c.keystrokeWorks;
        // The image is what the user had before the grab. A copy wipes it, so finding it alone at
        // the end shows that the clipboard was restored or left untouched.
        desktop.clipboard.formats.append({QStringLiteral("image/png"), QByteArray("\x89PNG-bytes")});
        TextGrabber grabber(&desktop);
        EXPECT_EQ(grab(grabber), c.expected) << c.why;
        EXPECT_EQ(desktop.keystrokes, c.keystrokes) << c.why;
        EXPECT_EQ(desktop.restores, c.restores) << c.why;
        // Fatal on a mismatch, because first() below needs a non-empty list.
        ASSERT_EQ(desktop.clipboard.formats.size(), 1) << c.why;
        EXPECT_EQ(desktop.clipboard.formats.first().mimeType, QStringLiteral("image/png")) << c.why;
    }
}

TEST(TextGrabber, LogsTheFirstFiftyGraphemeClustersAtDebugLevel)
{
    QLoggingCategory::setFilterRules(QStringLiteral("com.app.quillora.textGrabber.debug=true"));
    FakeDesktop desktop;
    // 49 letters, then a letter with a combining accent (one cluster of two code points), then more.
    const QString text = QString(49, QLatin1Char('a')) + QStringLiteral("e\u0301") + QStringLiteral("TAIL");
    // The text has 54 clusters in 55 code points. Fifty clusters take 51 code points, so a cut
    // after 50 code points would lose the accent and fail the check below.
    desktop.selection = text;
    TextGrabber grabber(&desktop);
    LogCapture log;
    EXPECT_EQ(grab(grabber), text) << "returned whole";
    // Filter rules apply to the whole process, so they are reset before the assertions, where a
    // failure could leave the test early.
    QLoggingCategory::setFilterRules(QString());
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().endsWith(QString(49, QLatin1Char('a')) + QStringLiteral("e\u0301")))
        << log.lines().first().toStdString();
    EXPECT_TRUE(log.lines().first().contains(QStringLiteral("com.app.quillora.textGrabber")));
}
