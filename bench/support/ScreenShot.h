#pragma once

#include "core/capture/ScreenCapturer.h"

#include <QImage>
#include <QLabel>
#include <QRect>

#include <optional>

namespace bench {

// Pictures of the X server's screen, taken through the program's own screen capturer: of an image shown in a
// frameless window at the top-left, or of any rectangle (another program's window).
class ScreenShot {
public:
    ScreenShot();

    bool hasScreen() const { return m_screen.has_value(); }
    // Shows `image` at the top-left of the screen and gives the screen's pixels of it; a null image on failure.
    QImage of(const QImage &image);
    // The screen's pixels of `rect` once they stopped changing (at most `settleMs`); a null image on failure.
    QImage ofRect(const QRect &rect, int settleMs = 3000);
    void hide();

    // Lets the event loop run for `ms` milliseconds.
    static void pause(int ms);

private:
    QImage captureOnce(const QRect &rect);

    std::optional<ScreenRef> m_screen;
    QLabel m_window;
    ScreenCapturer m_capturer;
};

} // namespace bench
