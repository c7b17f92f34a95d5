#pragma once

#include <QRectF>
#include <QString>

class QScreen;

// A small value naming one screen: what a window needs to know about the screen it was placed on, kept as plain
// data so that an unplugged monitor cannot leave a dangling pointer behind. `screen()` finds the live screen again.
struct ScreenRef {
    QString name;             // the platform's name of the output ("HDMI-1"); may be empty on virtual platforms
    qreal scale = 1.0;        // device pixels per device-independent pixel
    QRectF geometry;          // the whole frame, in global device-independent pixels
    QRectF availableGeometry; // the visible frame: the frame less panels and docks

    static ScreenRef from(const QScreen *screen);

    // The live screen with this name (and, for unnamed screens, this geometry), or nullptr when it has gone.
    QScreen *screen() const;

    bool operator==(const ScreenRef &other) const = default;
};
