/*
 * Builds the secondary windows from their table rows and remembers the latest one of each kind.
 * `show` either raises the window on screen or goes through `build` and `setWindow`, which retires
 * the previous window and announces the new one. The slots are QPointers, so a window deleted
 * elsewhere reads as null.
 */
#include "shell/windows/SecondaryWindows.h"

#include "platform/screens/Screens.h"
#include "shell/windows/HostWindow.h"
#include "shell/windows/SecondaryWindowEntry.h"

#include <QLayout>

namespace {

Qt::WindowFlags flagsFor(const SecondaryWindowEntry &entry)
{
    // CustomizeWindowHint turns off the default title bar buttons, so just those named here
    // appear.
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    if (entry.minimizable)
        flags |= Qt::WindowMinimizeButtonHint;
    if (entry.resizable)
        flags |= Qt::WindowMaximizeButtonHint;
    return flags;
}

void centreOnScreen(QWidget *window)
{
    const std::optional<ScreenRef> screen = Screens::underPointer();
    if (!screen)
        return;
    const QRectF area = screen->availableGeometry;
    // The frame may not be known before the first showing, so the larger of both sizes counts. A
    // 600 x 500 window in a 1920 x 1040 area at the origin goes to 960 - 300 = 660 and 520 - 250 =
    // 270.
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    window->move(int(area.center().x() - size.width() / 2.0), int(area.center().y() - size.height() / 2.0));
}

} // namespace

SecondaryWindows::SecondaryWindows(QObject *parent) : QObject(parent) {}

SecondaryWindows::~SecondaryWindows()
{
    // The windows have no parent that would delete them; an empty slot deletes null, which does
    // nothing.
    for (const QPointer<HostWindow> &window : m_windows)
        delete window.data();
}

HostWindow *SecondaryWindows::window(SecondaryWindow kind) const
{
    // The enum's value is the index, so `m_windows` needs a slot for each kind.
    return m_windows[size_t(kind)];
}

bool SecondaryWindows::isShowing(SecondaryWindow kind) const
{
    const HostWindow *current = window(kind);
    return current && current->isShowing();
}

HostWindow *SecondaryWindows::show(SecondaryWindow kind, const SecondaryViewContext &context)
{
    if (isShowing(kind)) {
        HostWindow *current = window(kind);
        current->bringForward();
        return current;
    }
    HostWindow *made = build(kind, context);
    // Brought forward before `setWindow`, so that listeners to `windowChanged` already find it on
    // screen.
    made->bringForward();
    setWindow(kind, made);
    return made;
}

bool SecondaryWindows::replaceContent(SecondaryWindow kind, const SecondaryViewContext &context)
{
    if (!isShowing(kind))
        return false;
    window(kind)->setContent(secondaryWindowEntry(kind).makeView(context));
    return true;
}

HostWindow *SecondaryWindows::build(SecondaryWindow kind, const SecondaryViewContext &context)
{
    const SecondaryWindowEntry &entry = secondaryWindowEntry(kind);
    auto *made = new HostWindow();
    made->setWindowFlags(flagsFor(entry));
    made->setWindowTitle(entry.title());
    QWidget *view = entry.makeView(context);
    made->setContent(view);
    // The table's size, never smaller than what the view needs to show all of itself.
    const QSize needed = view->minimumSizeHint().expandedTo(view->minimumSize());
    // An entry with `QSize()`, such as the settings, takes this path. The layout is activated and
    // the size adjusted now because centring below needs the final size.
    if (entry.contentSize.isEmpty()) {
        made->layout()->setSizeConstraint(QLayout::SetFixedSize); // follows its view's size, never the user's
        made->layout()->activate();
        made->adjustSize();
    }
    else if (entry.resizable)
        made->resize(entry.contentSize.expandedTo(needed));
    else
        made->setFixedSize(entry.contentSize.expandedTo(needed));
    centreOnScreen(made);
    return made;
}

void SecondaryWindows::setWindow(SecondaryWindow kind, HostWindow *made)
{
    QPointer<HostWindow> &slot = m_windows[size_t(kind)];
    if (slot == made)
        return;
    // Closing only hides a HostWindow, so a closed one has to be deleted here. A minimized window
    // still counts as visible in Qt and gets delete-on-close instead.
    if (HostWindow *old = slot) {
        if (old->isVisible())
            old->setAttribute(Qt::WA_DeleteOnClose); // minimized: it stays until the user closes it
        else
            old->deleteLater();
    }
    // Stored before the signal, so listeners asking for `window(kind)` get the new one.
    slot = made;
    Q_EMIT windowChanged(kind);
}
