#pragma once

#include <QMargins>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Where the quick-translate panel opens, as pure functions. Qt's global coordinates (origin top-left, y down,
// device-independent pixels); a visible frame is a screen's available geometry (without panels and docks).
namespace QuickTranslateGeometry {

inline constexpr double kPanelWidth = 400;
inline constexpr double kPanelHeight = 320;
inline constexpr double kMargin = 8;

// Top-left of a panel of `size`: its top 8 below the top of the visible frame, its bottom on the frame's bottom
// when the frame is at most size + 8 high. Horizontally centred under the tray icon when the tray gives its
// place, clamped to 8 inside the frame's left, then right edge (the right clamp wins when both apply); without
// a tray icon place, centred on the frame, unclamped. No screen at all: (0, 0).
QPointF panelOrigin(const std::optional<QRectF> &visibleFrame, const std::optional<QRectF> &trayIconFrame,
                    const QSizeF &size);

// The window of a card whose top-left is `cardOrigin`: the card keeps its place (whole pixels) and the window
// grows around it by the room its shadow takes (none without a compositor). The placement rules above place the
// card, never the larger window.
QRect windowFrame(const QPointF &cardOrigin, const QSizeF &cardSize, const QMargins &shadow);

} // namespace QuickTranslateGeometry
