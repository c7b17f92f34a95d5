#pragma once

#include "platform/screens/ScreenGrabber.h"

#include <QObject>

// Screen pictures on an X11 display through QScreen::grabWindow(0) (the root window, cut to that screen).
class X11ScreenGrabber final : public QObject, public ScreenGrabber {
    Q_OBJECT

public:
    explicit X11ScreenGrabber(QObject *parent = nullptr);

    bool hasPermission() const override;
    QList<ScreenRef> displays() const override;
    std::optional<ScreenRef> mainDisplay() const override;
    Async<QImage> grabSettled(const ScreenRef &display) override;
    QImage grabNow(const ScreenRef &display) override;

    // How long a closed window takes to be repainted away after the X server has seen its unmapping:
    // about one frame, two when a compositor redraws the screen.
    static int settleDelayMs();
};
