/*
 * Takes a picture of one screen and cuts the requested rectangle out of it. captureRegion() picks
 * the display, lets the grabber deliver the whole screen asynchronously, and passes that picture
 * to crop(), which relies on pixelRect() for the conversion to pixels. Failures travel through the
 * returned Async.
 */
#include "core/capture/ScreenCapturer.h"

#include "core/capture/CaptureError.h"
#include "platform/log/Log.h"
#include "platform/screens/ScreenGrabber.h"

#include <cmath>

ScreenCapturer::ScreenCapturer(QObject *parent) : ScreenCapturer(ScreenGrabber::system(), parent) {}

ScreenCapturer::ScreenCapturer(std::shared_ptr<ScreenGrabber> grabber, QObject *parent)
    : QObject(parent), m_grabber(std::move(grabber))
{
}

ScreenCapturer::~ScreenCapturer() = default;

Async<bool> ScreenCapturer::hasScreenRecordingPermission() const
{
    // Without a grabber the answer is false, not an error.
    return Async<bool>::resolved(m_grabber && m_grabber->hasPermission());
}

Async<QImage> ScreenCapturer::captureRegion(const QRectF &rect, const std::optional<ScreenRef> &screen)
{
    if (!m_grabber)
        return Async<QImage>::rejected(CaptureError::noDisplayFound());
    const std::optional<ScreenRef> target = screen ? screen : m_grabber->mainDisplay();
    if (!target)
        return Async<QImage>::rejected(CaptureError::noDisplayFound());
    // Taken from the requested screen, since `rect` was measured there, even if another display is
    // grabbed below.
    const qreal scale = target->scale;

    const QList<ScreenRef> displays = m_grabber->displays();
    if (displays.isEmpty())
        return Async<QImage>::rejected(CaptureError::noDisplayFound());
    ScreenRef display = displays.first();
    for (const ScreenRef &candidate : displays) {
        // Unnamed screens all share the empty name, so for them the geometry must match as well.
        if (candidate.name == target->name && (!candidate.name.isEmpty() || candidate.geometry == target->geometry)) {
            display = candidate;
            break;
        }
    }

    Promise<QImage> promise;
    // Runs after captureRegion() has returned, hence the copies of `rect` and `scale`.
    m_grabber->grabSettled(display).then(this, [promise, rect, scale](Result<QImage> grabbed) {
        if (!grabbed.ok()) {
            promise.reject(grabbed.error());
            return;
        }
        Result<QImage> cropped = crop(grabbed.value(), rect, scale);
        if (!cropped.ok())
            qCWarning(lcCapture) << "crop failed";
        promise.complete(std::move(cropped));
    });
    return promise.future();
}

std::optional<QRect> ScreenCapturer::pixelRect(const QRectF &rect, qreal scale, const QSize &imageSize)
{
    const qreal x = rect.x() * scale;
    const qreal y = rect.y() * scale;
    const qreal w = std::abs(rect.width()) * scale;
    const qreal h = std::abs(rect.height()) * scale;
    // NaN or infinity must be stopped here, before the conversion to int below.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0)
        return std::nullopt;
    // Rounding outward keeps partly covered pixels. At scale 1.5, x = 10.5 and width 100 give
    // 15.75 to 165.75, so columns 15 up to 166, a width of 151.
    const qreal left = std::max(std::floor(x), 0.0);
    const qreal top = std::max(std::floor(y), 0.0);
    const qreal right = std::min(std::ceil(x + w), qreal(imageSize.width()));
    const qreal bottom = std::min(std::ceil(y + h), qreal(imageSize.height()));
    if (right <= left || bottom <= top)
        return std::nullopt;
    return QRect(int(left), int(top), int(right - left), int(bottom - top));
}

Result<QImage> ScreenCapturer::crop(const QImage &screenImage, const QRectF &rect, qreal scale)
{
    if (screenImage.isNull())
        return CaptureError::cropFailed();
    const std::optional<QRect> pixels = pixelRect(rect, scale, screenImage.size());
    if (!pixels)
        return CaptureError::cropFailed();
    QImage cropped = screenImage.copy(*pixels);
    // copy() keeps the screen's ratio; 1.0 makes the result's size count real pixels.
    cropped.setDevicePixelRatio(1.0);
    if (cropped.isNull())
        return CaptureError::cropFailed();
    return cropped;
}
