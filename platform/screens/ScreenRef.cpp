/*
 * Copies a QScreen into plain values and later finds the live screen by them. A null screen gives
 * the default value: no name, scale 1.0, empty frames.
 */
#include "platform/screens/ScreenRef.h"

#include <QGuiApplication>
#include <QScreen>

ScreenRef ScreenRef::from(const QScreen *screen)
{
    ScreenRef ref;
    if (!screen)
        return ref;
    ref.name = screen->name();
    ref.scale = screen->devicePixelRatio();
    ref.geometry = QRectF(screen->geometry());
    ref.availableGeometry = QRectF(screen->availableGeometry());
    return ref;
}

QScreen *ScreenRef::screen() const
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *candidate : screens) {
        if (candidate->name() != name)
            continue;
        // A non-empty name settles the match, even after a change of resolution; unnamed screens
        // are told apart by their frames.
        if (!name.isEmpty() || QRectF(candidate->geometry()) == geometry)
            return candidate;
    }
    return nullptr;
}
