#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

// The result popup's sizing, placement and clamping rules as pure functions. Everything is in Qt's global
// coordinates (origin top-left, y down, device-independent pixels); a screen is its full geometry, a selection
// is relative to the top-left corner of its screen.
namespace PopupGeometry {

inline constexpr double kMinResizeWidth = 280;
inline constexpr double kMaxResizeWidth = 800;
inline constexpr double kMinResizeHeight = 100;
inline constexpr double kMaxResizeHeight = 800;
inline constexpr double kContentPaddingTotal = 32; // 16 on each side of the card
inline constexpr double kButtonRowHeight = 28;
inline constexpr double kVStackSpacing = 24;
inline constexpr double kContentOverhead = kContentPaddingTotal + kButtonRowHeight + kVStackSpacing; // 84
inline constexpr double kOriginalTextHeader = 30;
inline constexpr double kMaxTranslatedHeight = 300; // times the font scale
inline constexpr double kMaxOriginalHeight = 200;   // times the font scale
inline constexpr double kMaxTotalHeight = 600;
inline constexpr double kScreenMargin = 8;
inline constexpr double kGripSize = 16;
inline constexpr double kReferenceFontSize = 13;

// The popup font size as used: a stored size that is not a finite number above 0 counts as 13.
double effectiveFontSize(double popupFontSize);
// effectiveFontSize / 13.
double fontScale(double popupFontSize);

// User-perceived characters (grapheme clusters): an emoji with its modifiers is one.
int graphemeCount(const QString &text);

// Width: the selection's width limited to 280...800 when matching it (320 for no width); otherwise by the
// length of a completed translation (none for every other state): 100 or fewer 320, up to 200 400, else 480.
double popupWidth(bool matchSelectionWidth, double selectionWidth, const std::optional<QString> &completedTranslation);

// Heights of the states that are not completed (not capped at 600).
double progressHeight(double scale);
double failedHeight(bool isAutoDetectFailure, double scale);
// A completed result from its measured text heights (rounded up here); the original's only when it is shown,
// with the height its block adds besides the text (the layout's own, 30 when it is not known); `notice` is the
// height of the low-confidence notice above the translation (0 without it); `overhead` is what the card takes
// besides its content as laid out, counted as 84 when it is smaller.
double completedHeight(double translatedTextHeight, std::optional<double> originalTextHeight, double scale,
                       double originalHeader = kOriginalTextHeader, double notice = 0,
                       double overhead = kContentOverhead);

// Top-left of a new popup: 8 below the selection; 8 above it when the bottom would pass the screen's bottom
// edge; then moved 8 inside a screen edge it would cross on the right, or to 8 inside when it starts left of it
// or above it.
QPointF popupOriginForSelection(const QRectF &screen, const QRectF &selection, const QSizeF &size);

// A frame kept on the screen: a top edge above the screen goes to 8 inside; then a bottom edge closer than 8 to
// the screen's bottom shrinks the height (top kept,
// never below 100); a right edge closer than 8 to the screen's right moves it left; a left edge at or left of
// 8 inside the screen goes to 8 inside.
QRectF clampPopupFrameToScreen(const QRectF &frame, const QRectF &screen);

// The frame with a new size and the same top-left corner.
QRectF frameKeepingTop(const QRectF &frame, const QSizeF &size);

// After the user resized the popup, showing or hiding the original changes the height by `delta`
// (never below 100) and keeps the width; the bottom edge moves by `delta`.
QRectF frameForOriginalToggleAfterResize(const QRectF &frame, double delta);

// The grip dragged by `drag` (pointer now minus pointer at the press, y down: dragging down makes the popup
// taller) from a popup of `startSize`: width and height first at most 800, then at least 280 and 100; the
// top-left corner stays. On a screen, a bottom edge at or below 8 above the screen's bottom moves the popup up
// (the height stays), and a right edge past 8 inside the screen's right trims the width, never below 16.
QRectF gripResizedFrame(const QRectF &frame, const QSizeF &startSize, const QPointF &drag,
                        const std::optional<QRectF> &screen);

} // namespace PopupGeometry
