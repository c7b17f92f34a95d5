#pragma once

#include "platform/screens/ScreenRef.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class CrosshairHostingView;
class InputGrab;
class ScreenGrabber;
class SelectionOverlayView;

// The window of one screen selection: it covers the whole screen under the pointer above every other window,
// dims it and lets the user drag out a rectangle. The completion is called exactly once per showing: with the
// rectangle (in the covered screen's coordinates, not clipped to it), or with nothing for Escape, a too small
// rectangle, or no screen at all.
class SelectionOverlayWindow : public QWidget {
    Q_OBJECT

public:
    using Completion = std::function<void(std::optional<QRectF>)>;

    SelectionOverlayWindow();
    // `grabber` takes the picture drawn under the dim when no compositor is running.
    explicit SelectionOverlayWindow(std::shared_ptr<ScreenGrabber> grabber);
    ~SelectionOverlayWindow() override;

    void showSelectionOverlay(Completion completion);

    // The screen the overlay covers (set by showSelectionOverlay).
    std::optional<ScreenRef> coveredScreen() const { return m_screen; }
    SelectionOverlayView *view() const { return m_view; }
    // True while the keyboard and pointer grabs are held.
    bool hasInputGrab() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void finishSelection(std::optional<QRectF> rect);

    Completion m_completion;
    std::shared_ptr<ScreenGrabber> m_grabber;
    std::optional<ScreenRef> m_screen;
    QPointer<SelectionOverlayView> m_view;
    QPointer<CrosshairHostingView> m_host;
    InputGrab *m_grab;
};
