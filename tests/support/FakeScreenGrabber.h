/*
 * Stands in for the screen with a fixed display and a plain white picture. grabNow answers at
 * once, while grabSettled stores a promise in `grabs` and returns its future, so the caller waits
 * until the test completes that promise. Clearing `permission` makes hasPermission report false.
 */
#pragma once

#include "platform/screens/ScreenGrabber.h"

#include <vector>

// One 800x600 screen at scale 1 whose pictures are handed over by the test.
class FakeScreenGrabber : public ScreenGrabber {
public:
    FakeScreenGrabber()
    {
        screen.name = QStringLiteral("FAKE-1");
        screen.geometry = QRectF(0, 0, 800, 600);
        screen.availableGeometry = screen.geometry;
    }

    bool hasPermission() const override { return permission; }
    QList<ScreenRef> displays() const override { return {screen}; }
    std::optional<ScreenRef> mainDisplay() const override { return screen; }
    Async<QImage> grabSettled(const ScreenRef &) override
    {
        grabs.emplace_back();
        return grabs.back().future();
    }
    QImage grabNow(const ScreenRef &) override { return picture(); }

    static QImage picture()
    {
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }

    bool permission = true;
    ScreenRef screen;
    std::vector<Promise<QImage>> grabs;
};
