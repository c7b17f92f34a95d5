/*
 * Replaces the input shape of a widget's X window with the rectangles of a region, over Qt's own
 * xcb connection.
 */
#include "platform/x11/InputShape.h"

#include <QGuiApplication>
#include <QRegion>
#include <QWidget>
#include <QWindow>

#include <QtGui/qguiapplication_platform.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <vector>

void InputShape::set(QWidget *window, const QRegion &region)
{
    // The handle is checked before winId() is called, as winId() would create a missing native
    // window.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !window || !window->windowHandle())
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const auto id = xcb_window_t(window->winId());
    if (region.isEmpty()) {
        // A mask of XCB_NONE removes the shape; an empty rectangle list would instead let no input
        // through.
        xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, id, 0, 0, XCB_NONE);
        xcb_flush(connection);
        return;
    }
    // The region is in device-independent pixels; the X window in device pixels.
    const qreal ratio = window->devicePixelRatioF();
    std::vector<xcb_rectangle_t> rectangles;
    for (const QRect &r : region) {
        // At ratio 1.5, x 10 and width 21 become x 15 and width 32 (31.5 rounded up).
        const QRect device(QPoint(qRound(r.x() * ratio), qRound(r.y() * ratio)),
                           QSize(qRound(r.width() * ratio), qRound(r.height() * ratio)));
        rectangles.push_back({int16_t(device.x()), int16_t(device.y()), uint16_t(device.width()),
                              uint16_t(device.height())});
    }
    // Unsorted promises nothing about order, so neighbours that overlap after rounding do no harm.
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                         uint32_t(rectangles.size()), rectangles.data());
    xcb_flush(connection);
}
