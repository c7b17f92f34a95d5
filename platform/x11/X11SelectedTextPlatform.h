#pragma once

#include "platform/selection/SelectedTextPlatform.h"

#include <QObject>

#include <memory>

// The selected-text needs over X11, on a dedicated connection for the window queries and XTest, and Qt's
// clipboard (which must run on xcb) for the selections' contents.
//
// - The active window is the root's _NET_ACTIVE_WINDOW; without a window manager that sets it, the window
//   holding the X input focus (with PointerRoot focus, the one under the pointer).
// - "The program that owns it": X resource ids carry the id of the client connection that made them, so the
//   PRIMARY owner and the active window belong to one program exactly when those client bits agree.
// - The keystroke is real input through XTest: held Shift, Alt, Super and other modifiers are released (Ctrl is
//   kept), a Control key the user is not holding goes down (so that the user letting go of theirs meanwhile
//   cannot leave a bare C), then the key that gives "c" in the current layout (the C position when none does)
//   goes down and up, and our Control key up.
// - A clipboard change is a change notice from Qt (XFixes selection events, which also tell of a program
//   copying again into a clipboard it already owns) with either a new owner of the CLIPBOARD selection or the
//   active window's program as its owner. The owner test keeps a notice still on its way about an earlier
//   change by another program from passing for the copy. For a mark taken at a key press, the clipboard must
//   also have been taken at or after the press: the X server's time of each new ownership comes from XFixes
//   selection events on the dedicated connection (a program copying at a key press gives the press' time, or the
//   server's time of its request).
class X11SelectedTextPlatform final : public QObject, public SelectedTextPlatform {
    Q_OBJECT
public:
    explicit X11SelectedTextPlatform(QObject *parent = nullptr);
    ~X11SelectedTextPlatform() override;

    bool isAvailable() const override;
    std::optional<WindowClass> activeWindowClass() override;
    std::optional<QString> activeWindowSelection() override;
    bool sendCopyKeystroke() override;

    ClipboardMark markClipboard(quint32 pressTime = 0) override;
    bool clipboardChangedSince(const ClipboardMark &mark) override;
    std::optional<QString> clipboardText() override;
    ClipboardSnapshot snapshotClipboard(qint64 sizeCap) override;
    void restoreClipboard(const ClipboardSnapshot &snapshot) override;

private:
    struct Impl;
    // Whether the clipboard was last taken at or after `pressTime`, from the ownership events so far.
    bool clipboardTakenSince(quint32 pressTime);
    std::unique_ptr<Impl> d;
    quint64 m_changes = 0;
};
