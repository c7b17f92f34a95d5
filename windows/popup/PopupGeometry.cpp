#include "windows/popup/PopupGeometry.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <cmath>

namespace PopupGeometry {

double effectiveFontSize(double popupFontSize)
{
    // Zero, negative, infinite and NaN sizes fall back to the reference size, which is a scale of
    // 1.
    return std::isfinite(popupFontSize) && popupFontSize > 0 ? popupFontSize : kReferenceFontSize;
}

double fontScale(double popupFontSize)
{
    return effectiveFontSize(popupFontSize) / kReferenceFontSize;
}

int graphemeCount(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // Each call gives the end of the next grapheme, then -1: "ab" yields 1, 2, -1 and counts 2,
    // and empty text counts 0. A letter with a combining accent counts once.
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

double popupWidth(bool matchSelectionWidth, double selectionWidth, const std::optional<QString> &completedTranslation)
{
    // Matching ignores the translation's length: an unknown width (0 or less) gives 320 even for a
    // long text. Without matching, 100 characters give 320, 101 give 400 and 201 give 480.
    if (matchSelectionWidth) {
        if (selectionWidth > 0)
            return std::clamp(selectionWidth, kMinResizeWidth, kMaxResizeWidth);
        return 320;
    }
    if (completedTranslation) {
        const int characters = graphemeCount(*completedTranslation);
        if (characters >= 201)
            return 480;
        if (characters >= 101)
            return 400;
    }
    return 320;
}

double progressHeight(double scale)
{
    return 100 * scale;
}

double failedHeight(bool isAutoDetectFailure, double scale)
{
    return (isAutoDetectFailure ? 220 : 180) * scale;
}

double completedHeight(double translatedTextHeight, std::optional<double> originalTextHeight, double scale,
                       double originalHeader, double notice, double overhead)
{
    double height = std::min(kMaxTranslatedHeight * scale, std::ceil(translatedTextHeight))
        + std::max(kContentOverhead, std::ceil(overhead)) + std::ceil(notice);
    if (originalTextHeight)
        height += std::min(kMaxOriginalHeight * scale, std::ceil(*originalTextHeight)) + std::ceil(originalHeader);
    return std::min(kMaxTotalHeight, std::max(height, 100 * scale));
}

QPointF popupOriginForSelection(const QRectF &screen, const QRectF &selection, const QSizeF &size)
{
    // The selection is relative to its screen: x = 100 on a screen starting at 1920 becomes 2020.
    double x = screen.left() + selection.x();
    double y = screen.top() + selection.y() + selection.height() + kScreenMargin;
    if (y + size.height() > screen.top() + screen.height()) {
        // Above the selection instead; its top edge is not tested.
        y = screen.top() + selection.y() - kScreenMargin - size.height();
    }
    if (x + size.width() > screen.left() + screen.width())
        x = screen.left() + screen.width() - size.width() - kScreenMargin;
    // Tested after the right edge, so a popup wider than the screen keeps its left side visible.
    if (x < screen.left())
        x = screen.left() + kScreenMargin;
    if (y < screen.top()) // no room above either (a selection of the whole screen): its first line stays on it
        y = screen.top() + kScreenMargin;
    return QPointF(x, y);
}

QRectF clampPopupFrameToScreen(const QRectF &frame, const QRectF &screen)
{
    QRectF out = frame;
    // The top is settled first because the height allowed below is measured from it.
    if (out.top() < screen.top())
        out.moveTop(screen.top() + kScreenMargin);
    const double screenBottom = screen.top() + screen.height();
    const double screenRight = screen.left() + screen.width();
    // A frame reaching too low is shortened, not moved up, but never below the minimum height,
    // even if it then still passes the margin.
    if (out.top() + out.height() > screenBottom - kScreenMargin)
        out.setHeight(std::max(screenBottom - kScreenMargin - out.top(), kMinResizeHeight));
    if (out.left() + out.width() > screenRight - kScreenMargin)
        out.moveLeft(screenRight - out.width() - kScreenMargin);
    if (out.left() <= screen.left() + kScreenMargin)
        out.moveLeft(screen.left() + kScreenMargin);
    return out;
}

QRectF frameKeepingTop(const QRectF &frame, const QSizeF &size)
{
    return QRectF(frame.topLeft(), size);
}

// Top and bottom are derived from the moved bottom edge. With top 100, height 300 and delta 50 the
// bottom is 450, the height 350 and the top stays 100; only when the minimum height takes over
// does the top move up.
QRectF frameForOriginalToggleAfterResize(const QRectF &frame, double delta)
{
    const double bottom = frame.top() + frame.height() + delta;
    const double height = std::max(frame.height() + delta, kMinResizeHeight);
    return QRectF(frame.left(), bottom - height, frame.width(), height);
}

QRectF gripResizedFrame(const QRectF &frame, const QSizeF &startSize, const QPointF &drag,
                        const std::optional<QRectF> &screen)
{
    // The drag is added to the starting size, not to the current frame, so it must be the whole
    // distance since the resize began; adding it to the current size would count earlier movement
    // again.
    double width = std::max(std::min(startSize.width() + drag.x(), kMaxResizeWidth), kMinResizeWidth);
    const double height = std::max(std::min(startSize.height() + drag.y(), kMaxResizeHeight), kMinResizeHeight);
    double top = frame.top();
    if (screen) {
        const double limit = screen->top() + screen->height() - kScreenMargin;
        // At the bottom margin the frame keeps its height and grows upwards instead.
        if (top + height >= limit)
            top = limit - height;
        const double right = screen->left() + screen->width() - kScreenMargin;
        // At the right margin the left edge stays and the width gives way, here down to kGripSize
        // and no longer to the minimum width.
        if (frame.left() + width > right)
            width = std::max(right - frame.left(), kGripSize);
    }
    return QRectF(frame.left(), top, width, height);
}

} // namespace PopupGeometry
