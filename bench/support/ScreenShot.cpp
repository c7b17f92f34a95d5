#include "ScreenShot.h"

#include "BenchSupport.h"

#include "platform/screens/Screens.h"

#include <QElapsedTimer>
#include <QPixmap>
#include <QThread>
#include <QWindow>

namespace bench {

ScreenShot::ScreenShot() : m_screen(Screens::primary())
{
    m_window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    m_window.move(0, 0);
}

void ScreenShot::pause(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

QImage ScreenShot::of(const QImage &image)
{
    m_window.setPixmap(QPixmap::fromImage(image));
    m_window.resize(image.size());
    m_window.move(0, 0);
    m_window.show();
    m_window.raise();
    while (!m_window.windowHandle() || !m_window.windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return ofRect(QRect(QPoint(0, 0), image.size()));
}

QImage ScreenShot::captureOnce(const QRect &rect)
{
    const Result<QImage> captured = wait(m_capturer.captureRegion(QRectF(rect), m_screen));
    return captured.ok() ? captured.value().convertToFormat(QImage::Format_RGB32) : QImage();
}

QImage ScreenShot::ofRect(const QRect &rect, int settleMs)
{
    QElapsedTimer clock;
    clock.start();
    pause(60);
    QImage last = captureOnce(rect);
    while (!last.isNull() && clock.elapsed() < settleMs) {
        pause(120);
        QImage next = captureOnce(rect);
        if (next == last)
            break;
        last = std::move(next);
    }
    return last;
}

void ScreenShot::hide()
{
    m_window.hide();
    pause(50);
}

} // namespace bench
