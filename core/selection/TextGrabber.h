#pragma once

#include "async/Async.h"
#include "async/TaskHandle.h"
#include "platform/selection/ClipboardMark.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class SelectedTextPlatform;

// Reads the text selected in the active window, for drag translate.
//
// 1. The PRIMARY selection, when the program that owns it is the one of the active window (a selection left
//    behind in another window is not what the user means).
// 2. Otherwise a synthetic Ctrl+C to the focused window, then the clipboard is polled every 50 ms, at most 10
//    times, without blocking the event loop; the first change ends the polling and its text is the answer.
//    Every format the clipboard held before (up to a size cap) is put back afterwards, whatever happened:
//    copy, no copy, cancellation.
//    A window whose class is on the terminal list (preference "com.quillora.terminalWindowClasses", a
//    comma-separated list of WM_CLASS instance or class names, compared without case; absent: the common
//    terminals) never gets the keystroke, since Ctrl+C interrupts the program running in it; there is no text
//    then.
//
// The answer is the text, untrimmed, or nothing when no non-empty text was found.
//
// For the double Ctrl+C trigger, `copiedText` reads the clipboard once the copy of the user's own press reached
// it: over X11 the program that copies takes the clipboard some time after the key went down (an editor that has
// just started: a few hundred milliseconds), so a read at the press itself finds what was there before. A task cancelled while the
// clipboard is polled completes with a cancellation error at the next poll; the polling itself goes on
// silently, so that a copy landing later is still undone.
class TextGrabber : public QObject {
    Q_OBJECT
public:
    static constexpr int kPollIntervalMs = 50;
    static constexpr int kMaxPolls = 10;
    static constexpr qint64 kDefaultClipboardSizeCap = 32 * 1024 * 1024;

    // Over `platform` (not owned; it must outlive the grabber), or the X11 one when null.
    explicit TextGrabber(SelectedTextPlatform *platform = nullptr, QObject *parent = nullptr);
    ~TextGrabber() override;

    Async<std::optional<QString>> grabSelectedText(TaskHandle task = {});

    // The clipboard's state now: take it when the key press is seen. `pressTime`: the X server's time of the
    // press (0: unknown), so that a late copy of an earlier press does not pass for the copy of this one.
    ClipboardMark markClipboard(quint32 pressTime = 0);
    // The clipboard's plain text once it changed since `pressMark`: it is looked at on the next turn of the event
    // loop, then every 50 ms, at most 10 times; the first change ends the wait. When nothing arrives in that time,
    // what the clipboard holds then. Nothing when it holds no text; a cancelled task completes with a
    // cancellation error at the next look.
    Async<std::optional<QString>> copiedText(const ClipboardMark &pressMark, TaskHandle task = {});

    static QString terminalClassesKey();
    static QStringList defaultTerminalClasses();
    // The list in effect: the stored one, else the default.
    static QStringList terminalClasses();

    void setClipboardSizeCap(qint64 bytes) { m_sizeCap = bytes; }
    // How many polls the latest synthetic copy took (0 when none was sent), or the latest wait for a copy (0 when
    // the copy was there at the first look).
    int lastPollCount() const { return m_lastPollCount; }

private:
    struct Copy;
    struct CopyWait;
    void lookForCopy(const std::shared_ptr<CopyWait> &wait);
    void begin(const std::shared_ptr<Copy> &copy);
    void startCopy(const std::shared_ptr<Copy> &copy);
    void poll(const std::shared_ptr<Copy> &copy);
    void finishCopy(const std::shared_ptr<Copy> &copy);

    std::unique_ptr<SelectedTextPlatform> m_ownPlatform;
    SelectedTextPlatform *m_platform = nullptr;
    qint64 m_sizeCap = kDefaultClipboardSizeCap;
    int m_lastPollCount = 0;
};
