#pragma once

#include "shell/windows/SecondaryViewContext.h"
#include "shell/windows/SecondaryWindow.h"

#include <QObject>
#include <QPointer>

#include <array>

class HostWindow;

// The current window of each kind. A window on screen (shown, not minimized) is brought forward when asked
// for again; otherwise a new window with a new view is made, centred and brought forward. A replaced window
// that was closed goes; a minimized one stays until the user closes it. Closing never ends the program.
class SecondaryWindows : public QObject {
    Q_OBJECT

public:
    explicit SecondaryWindows(QObject *parent = nullptr);
    ~SecondaryWindows() override;

    HostWindow *window(SecondaryWindow kind) const;
    bool isShowing(SecondaryWindow kind) const;

    // The window on screen brought forward, or a new one. Gives the window shown.
    HostWindow *show(SecondaryWindow kind, const SecondaryViewContext &context);
    // The window on screen gets a new view made with `context`; false (and nothing done) when none is showing.
    bool replaceContent(SecondaryWindow kind, const SecondaryViewContext &context);

Q_SIGNALS:
    void windowChanged(SecondaryWindow kind);

private:
    HostWindow *build(SecondaryWindow kind, const SecondaryViewContext &context);
    void setWindow(SecondaryWindow kind, HostWindow *window);

    std::array<QPointer<HostWindow>, 4> m_windows;
};
