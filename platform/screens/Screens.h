#pragma once

#include "platform/screens/ScreenRef.h"

#include <QList>
#include <QPointF>

#include <optional>

// The screens of the desktop, in Qt's global device-independent coordinates (origin top-left, y down). Screen
// frames are half-open: a point on a frame's right or bottom edge belongs to the neighbour.
class Screens {
public:
    static QList<ScreenRef> all();
    static std::optional<ScreenRef> primary();

    // The first screen, in the platform's order, whose frame holds the point.
    static std::optional<ScreenRef> at(const QPointF &globalPoint);

    // The screen under the pointer; else the primary screen; else the first screen; nothing without screens.
    static std::optional<ScreenRef> underPointer();
    static QPointF pointerPosition();

    // The choice of underPointer() over given values.
    static std::optional<ScreenRef> choose(const QList<ScreenRef> &screens, const QPointF &pointer,
                                           const std::optional<ScreenRef> &primary);

    static bool frameContains(const QRectF &frame, const QPointF &point);
};
