#pragma once

#include "async/Async.h"
#include "platform/screens/ScreenRef.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QRectF>

#include <memory>
#include <optional>

class ScreenGrabber;

// The picture of a screen translation: a rectangle of one screen at the screen's full pixel resolution.
// Used on the GUI thread; every call is independent.
class ScreenCapturer : public QObject {
    Q_OBJECT

public:
    explicit ScreenCapturer(QObject *parent = nullptr);
    explicit ScreenCapturer(std::shared_ptr<ScreenGrabber> grabber, QObject *parent = nullptr);
    ~ScreenCapturer() override;

    // True on an X11 display; false in a Wayland session, where pictures of other programs come back black.
    Async<bool> hasScreenRecordingPermission() const;

    // `rect` is in device-independent pixels from the top-left of `screen`'s frame (the selection overlay's
    // convention), not clipped. No screen means the main one. The screen is found again by its name; when it has
    // gone, the first screen is taken, still at the given screen's scale. Fails with CaptureError or with the
    // display system's own error. The picture is taken once windows closed just before have been repainted away.
    Async<QImage> captureRegion(const QRectF &rect, const std::optional<ScreenRef> &screen);

    // The rectangle in pixels: scaled by `scale`, rounded outward to whole pixels, intersected with the picture.
    // Nothing when no pixel is left.
    static std::optional<QRect> pixelRect(const QRectF &rect, qreal scale, const QSize &imageSize);
    // The rectangle cut out of a whole-screen picture, or CaptureError.cropFailed.
    static Result<QImage> crop(const QImage &screenImage, const QRectF &rect, qreal scale);

private:
    std::shared_ptr<ScreenGrabber> m_grabber;
};
