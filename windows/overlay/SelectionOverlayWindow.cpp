/*
 * Runs a screen selection from showing the overlay to handing back its result.
 * showSelectionOverlay picks the screen, puts a new view inside a new host, shows the window and
 * then grabs input. The view's callbacks and the Escape key all end in finishSelection, which
 * gives up the grab, closes the window and calls the completion. The window itself is kept and can
 * be shown again.
 */
#include "windows/overlay/SelectionOverlayWindow.h"

#include "platform/screens/ScreenGrabber.h"
#include "platform/screens/Screens.h"
#include "platform/x11/Compositor.h"
#include "platform/x11/InputGrab.h"
#include "platform/x11/WindowLevels.h"
#include "windows/overlay/CrosshairHostingView.h"
#include "windows/overlay/SelectionOverlayView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

SelectionOverlayWindow::SelectionOverlayWindow() : SelectionOverlayWindow(ScreenGrabber::system()) {}

SelectionOverlayWindow::SelectionOverlayWindow(std::shared_ptr<ScreenGrabber> grabber)
    : QWidget(nullptr), m_grabber(std::move(grabber)), m_grab(new InputGrab(this))
{
    WindowLevels::apply(this, WindowLevels::Level::Overlay);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setFocusPolicy(Qt::StrongFocus);
    const QScreen *main = QGuiApplication::primaryScreen();
    // Only a starting geometry; each showing sets that of the screen under the pointer.
    setGeometry(main ? main->geometry() : QRect());
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

SelectionOverlayWindow::~SelectionOverlayWindow() = default;

bool SelectionOverlayWindow::hasInputGrab() const
{
    return m_grab->isActive();
}

void SelectionOverlayWindow::showSelectionOverlay(Completion completion)
{
    m_completion = std::move(completion);

    m_screen = Screens::underPointer();
    if (!m_screen) {
        finishSelection(std::nullopt);
        return;
    }

    // Without a compositor a translucent window shows black: draw a picture of the screen under the dim instead.
    // The window's kind of surface is fixed when it is first shown, so this is settled before that.
    const bool translucent = Compositor::isRunning();
    // Grabbed before this window is shown, so that the picture does not contain the overlay's own
    // dim.
    QImage frozen;
    if (!translucent && m_grabber)
        frozen = m_grabber->grabNow(*m_screen);
    if (!isVisible() && !testAttribute(Qt::WA_WState_Created))
        setAttribute(Qt::WA_TranslucentBackground, translucent);

    // Rounds outwards, so a screen with fractional edges is still covered completely.
    setGeometry(m_screen->geometry.toAlignedRect());

    // The callbacks hold a guarded pointer, which turns null when the window is destroyed, so a
    // late call does nothing.
    QPointer<SelectionOverlayWindow> self(this);
    auto *view = new SelectionOverlayView(
        [self](QRectF rect) {
            if (self)
                self->finishSelection(rect);
        },
        [self] {
            if (self)
                self->finishSelection(std::nullopt);
        });
    if (!frozen.isNull())
        view->setFrozenBackground(frozen);
    auto *host = new CrosshairHostingView(view, this);
    // Deletion is deferred because a completion may start a new selection while the old view is
    // still inside its mouse release handler.
    if (m_host)
        m_host->deleteLater();
    m_view = view;
    m_host = host;
    layout()->addWidget(host);

    show();
    raise();
    activateWindow();
    setFocus(Qt::ActiveWindowFocusReason);
    // The grab needs the native window, and show() has created it by now.
    if (windowHandle())
        m_grab->start(windowHandle());
    WindowLevels::sendNormalWindowsBack(this);
}

void SelectionOverlayWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        finishSelection(std::nullopt); // whatever the modifiers
        return;
    }
    QWidget::keyPressEvent(event);
}

void SelectionOverlayWindow::hideEvent(QHideEvent *event)
{
    // Also gives up the grab when the window is hidden by something other than finishSelection; in
    // a normal finish this is the second release.
    m_grab->release();
    QWidget::hideEvent(event);
}

void SelectionOverlayWindow::finishSelection(std::optional<QRectF> rect)
{
    // Taken out first, so a nested finish finds no completion and cannot call it twice. It is
    // called last, with the grab released and the window closed, so it may open the next selection
    // at once.
    Completion completion = std::move(m_completion);
    m_completion = nullptr;
    m_grab->release();
    close();
    if (completion)
        completion(rect);
}
