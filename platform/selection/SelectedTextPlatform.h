#pragma once

#include "platform/selection/ClipboardMark.h"
#include "platform/selection/ClipboardSnapshot.h"
#include "platform/selection/WindowClass.h"

#include <QtGlobal>

#include <optional>

// What the selected-text grabber needs of the desktop: the active window, the selection of the program that
// owns it, a synthetic copy keystroke and the clipboard.
class SelectedTextPlatform {
public:
    virtual ~SelectedTextPlatform() = default;

    // Whether a display is there at all.
    virtual bool isAvailable() const = 0;
    // The class of the active window, or nothing when no window is active.
    virtual std::optional<WindowClass> activeWindowClass() = 0;
    // The text of the PRIMARY selection when the program that owns it is the one of the active window;
    // nothing otherwise (no owner, another program's selection, no text).
    virtual std::optional<QString> activeWindowSelection() = 0;
    // Sends Ctrl+C to the focused window as typed input, after letting go of held modifiers other than Ctrl.
    // False when the keystroke cannot be made.
    virtual bool sendCopyKeystroke() = 0;

    // The clipboard's state now, and whether its contents changed since a mark, whoever changed them. With a
    // `pressTime` (the X server's time of a key press, 0 for none), a change counts only when the clipboard was
    // taken at or after that time: the copy made at that press, not a late one of an earlier press.
    virtual ClipboardMark markClipboard(quint32 pressTime = 0) = 0;
    virtual bool clipboardChangedSince(const ClipboardMark &mark) = 0;
    virtual std::optional<QString> clipboardText() = 0;
    // Every format of the clipboard, at most `sizeCap` bytes in all.
    virtual ClipboardSnapshot snapshotClipboard(qint64 sizeCap) = 0;
    // Puts a snapshot back (an empty one clears the clipboard).
    virtual void restoreClipboard(const ClipboardSnapshot &snapshot) = 0;
};
