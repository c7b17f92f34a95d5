#pragma once

#include "async/Async.h"
#include "async/TaskHandle.h"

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
// The answer is the text, untrimmed, or nothing when no non-empty text was found. A task cancelled while the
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

    static QString terminalClassesKey();
    static QStringList defaultTerminalClasses();
    // The list in effect: the stored one, else the default.
    static QStringList terminalClasses();

    void setClipboardSizeCap(qint64 bytes) { m_sizeCap = bytes; }
    // How many polls the latest synthetic copy took (0 when none was sent).
    int lastPollCount() const { return m_lastPollCount; }

private:
    struct Copy;
    void begin(const std::shared_ptr<Copy> &copy);
    void startCopy(const std::shared_ptr<Copy> &copy);
    void poll(const std::shared_ptr<Copy> &copy);
    void finishCopy(const std::shared_ptr<Copy> &copy);

    std::unique_ptr<SelectedTextPlatform> m_ownPlatform;
    SelectedTextPlatform *m_platform = nullptr;
    qint64 m_sizeCap = kDefaultClipboardSizeCap;
    int m_lastPollCount = 0;
};
