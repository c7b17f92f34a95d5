/*
 * Turns a global pointer position into screen coordinates by subtracting the chosen screen's
 * top-left corner.
 */
#include "shell/PointerAnchor.h"

std::optional<QRectF> pointerAnchor(const QPointF &pointer, const std::optional<ScreenRef> &current,
                                    const std::optional<ScreenRef> &primary, const QList<ScreenRef> &screens)
{
    std::optional<ScreenRef> screen = current ? current : primary;
    if (!screen && !screens.isEmpty())
        screen = screens.first();
    if (!screen)
        return std::nullopt;
    const QRectF frame = screen->geometry;
    // A pointer at (2000, 300) on a screen starting at (1920, 0) gives (80, 300).
    return QRectF(pointer.x() - frame.left(), pointer.y() - frame.top(), 1, 1);
}
