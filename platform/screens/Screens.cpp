/*
 * Takes snapshots of Qt's screens as ScreenRef values and picks one by position. at() and choose()
 * share the half-open test in frameContains(); at() gives nothing for a point outside the frames,
 * while choose() falls back. underPointer() only gathers the live values and leaves the decision
 * to choose(), which depends on nothing but its arguments.
 */
#include "platform/screens/Screens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

QList<ScreenRef> Screens::all()
{
    QList<ScreenRef> result;
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *screen : screens)
        result.append(ScreenRef::from(screen));
    return result;
}

std::optional<ScreenRef> Screens::primary()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return ScreenRef::from(screen);
    return std::nullopt;
}

std::optional<ScreenRef> Screens::at(const QPointF &globalPoint)
{
    const QList<ScreenRef> screens = all();
    for (const ScreenRef &screen : screens) {
        if (frameContains(screen.geometry, globalPoint))
            return screen;
    }
    return std::nullopt;
}

std::optional<ScreenRef> Screens::underPointer()
{
    return choose(all(), pointerPosition(), primary());
}

QPointF Screens::pointerPosition()
{
    return QPointF(QCursor::pos());
}

std::optional<ScreenRef> Screens::choose(const QList<ScreenRef> &screens, const QPointF &pointer,
                                         const std::optional<ScreenRef> &primary)
{
    for (const ScreenRef &screen : screens) {
        if (frameContains(screen.geometry, pointer))
            return screen;
    }
    if (primary)
        return primary;
    if (!screens.isEmpty())
        return screens.first();
    return std::nullopt;
}

// Written out because QRectF::contains() also accepts the right and bottom edges. With frames
// 0..1920 and 1920..3840, x = 1920 fails 1920 < 1920 for the first and belongs to the second
// alone.
bool Screens::frameContains(const QRectF &frame, const QPointF &point)
{
    return point.x() >= frame.x() && point.x() < frame.x() + frame.width() && point.y() >= frame.y() &&
           point.y() < frame.y() + frame.height();
}
