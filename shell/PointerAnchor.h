#pragma once

#include "platform/screens/ScreenRef.h"

#include <QList>
#include <QPointF>
#include <QRectF>

#include <optional>

// Where a text request's popup points: a 1 x 1 rectangle at the pointer, in the coordinates of a screen (measured
// from its top-left corner, y down), the space in which the popup takes its selection rectangle. The screen is
// `current`, else `primary`, else the first of `screens`; nothing when there is no screen at all.
std::optional<QRectF> pointerAnchor(const QPointF &pointer, const std::optional<ScreenRef> &current,
                                    const std::optional<ScreenRef> &primary, const QList<ScreenRef> &screens);
