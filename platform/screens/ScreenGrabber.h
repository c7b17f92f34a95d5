#pragma once

#include "async/Async.h"
#include "platform/screens/ScreenRef.h"

#include <QImage>
#include <QList>

#include <memory>
#include <optional>

// Takes pictures of whole screens. Coordinates inside a picture are device pixels from the screen's top-left.
class ScreenGrabber {
public:
    virtual ~ScreenGrabber() = default;

    // Whether pictures show the windows of other programs (an X11 display: yes; a Wayland session: no).
    virtual bool hasPermission() const = 0;

    // The screens that can be taken, in the platform's order, and the main one.
    virtual QList<ScreenRef> displays() const = 0;
    virtual std::optional<ScreenRef> mainDisplay() const = 0;

    // The whole screen once the windows closed just before have been repainted away.
    virtual Async<QImage> grabSettled(const ScreenRef &display) = 0;
    // The whole screen as it is now (a null image when it cannot be taken).
    virtual QImage grabNow(const ScreenRef &display) = 0;

    // The grabber of the running display system.
    static std::shared_ptr<ScreenGrabber> system();
};
