/*
 * Checks how a region of a screen becomes a picture: which display is grabbed, how the logical
 * rectangle turns into pixels, and which error comes back when either step fails. A fake grabber
 * stands in for the platform and paints pictures whose pixels encode their own coordinates, so one
 * pixel of a crop tells where it was cut. The pure geometry is tested through the static pixelRect
 * and crop, while the choice of display goes through captureRegion, whose answer arrives on a
 * later turn of the event loop.
 */
#include "core/capture/CaptureError.h"
#include "core/capture/ScreenCapturer.h"
#include "platform/screens/ScreenGrabber.h"

#include "TestSupport.h"

#include <QColor>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// A picture whose every pixel tells its own position: red = x, green = y (both below 256).
QImage positionImage(int width, int height)
{
    // RGB32 pixels read back fully opaque, as qRgb makes them, so they can be compared directly
    // with qRgb values.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x, y, 0));
    return image;
}

// Screens with pictures of their own, recording which one was taken.
class FakeGrabber final : public ScreenGrabber {
public:
    QList<ScreenRef> screens;
    std::optional<ScreenRef> main;
    QList<QString> taken;

    bool hasPermission() const override { return true; }
    QList<ScreenRef> displays() const override { return screens; }
    std::optional<ScreenRef> mainDisplay() const override { return main; }
    Async<QImage> grabSettled(const ScreenRef &display) override
    {
        // Only this call is recorded, so an empty list means that no settled grab was requested.
        taken.append(display.name);
        return Async<QImage>::resolved(grabNow(display));
    }
    QImage grabNow(const ScreenRef &display) override
    {
        // Geometry is in logical units and the picture in device pixels: a 100 by 100 screen at
        // scale 2 gives 200 by 200, which still keeps the coordinates below 256.
        const QSize pixels = (display.geometry.size() * display.scale).toSize();
        return positionImage(pixels.width(), pixels.height());
    }
};

Result<QImage> capture(ScreenCapturer &capturer, QRectF rect, std::optional<ScreenRef> screen)
{
    // Declared before the context so that it is destroyed after it: if the wait times out, the
    // context dies first and a late answer finds no receiver instead of writing to a dead
    // variable.
    std::optional<Result<QImage>> result;
    QObject context;
    capturer.captureRegion(rect, screen).then(&context, [&result](Result<QImage> r) { result.emplace(std::move(r)); });
    EXPECT_TRUE(testsupport::waitFor([&] { return result.has_value(); }));
    // After a timeout the test has already failed, and this error merely gives the caller
    // something to return in place of reading an empty optional.
    return result ? *result : Result<QImage>(CaptureError::noDisplayFound());
}

} // namespace

TEST(ScreenCapturer, CropTable)
{
    const QImage screen = positionImage(200, 100);
    struct Case {
        const char *what;
        QRectF rect;
        qreal scale;
        // The pixels left after scaling, rounding outward and clipping, or nullopt when none
        // remain. For 10.4 with width 5.2 the edges 10.4 and 15.6 round to 10 and 16, a width of
        // 6. At scale 1.5, the edges 1 and 4 become 1.5 and 6, which round to 1 and 6, a width of
        // 5.
        std::optional<QRect> expected;
    } cases[] = {
        {"scale 1", {10, 20, 30, 40}, 1.0, QRect(10, 20, 30, 40)},
        {"scale 2 doubles origin and size", {10, 20, 30, 20}, 2.0, QRect(20, 40, 60, 40)},
        {"a fractional rectangle rounds outward", {10.4, 20.6, 5.2, 5.2}, 1.0, QRect(10, 20, 6, 6)},
        {"fractional at scale 1.5", {1, 1, 3, 3}, 1.5, QRect(1, 1, 5, 5)},
        {"partly outside is cut to the picture", {190, 90, 50, 50}, 1.0, QRect(190, 90, 10, 10)},
        {"partly outside to the top-left", {-5, -5, 10, 10}, 1.0, QRect(0, 0, 5, 5)},
        {"fully outside leaves nothing", {300, 10, 20, 20}, 1.0, std::nullopt},
        {"touching the right edge leaves nothing", {200, 10, 20, 20}, 1.0, std::nullopt},
        {"an empty rectangle leaves nothing", {10, 10, 0, 20}, 1.0, std::nullopt},
    };
    for (const Case &c : cases) {
        // pixelRect and crop are held to the same expectation, so the rectangle that is computed
        // and the one that is cut cannot drift apart.
        EXPECT_EQ(ScreenCapturer::pixelRect(c.rect, c.scale, screen.size()), c.expected) << c.what;
        const Result<QImage> cropped = ScreenCapturer::crop(screen, c.rect, c.scale);
        ASSERT_EQ(cropped.ok(), c.expected.has_value()) << c.what;
        if (!cropped.ok()) {
            ASSERT_TRUE(cropped.error().is<CaptureError>()) << c.what;
            EXPECT_EQ(cropped.error().as<CaptureError>()->kind(), CaptureError::Kind::CropFailed) << c.what;
            continue;
        }
        EXPECT_EQ(cropped.value().size(), c.expected->size()) << c.what;
        // The size alone would not show a shifted crop. The first pixel does: at scale 2 the
        // origin 10,20 must give red 20 and green 40.
        EXPECT_EQ(cropped.value().pixel(0, 0), screen.pixel(c.expected->topLeft())) << c.what;
    }
}

TEST(ScreenCapturer, ChoosesTheDisplayAndItsScale)
{
    const ScreenRef left{QStringLiteral("left"), 1.0, QRectF(0, 0, 200, 100), QRectF(0, 0, 200, 100)};
    // This screen starts at x 200, yet its expected first pixel is 20,40: the rectangle given to
    // captureRegion counts from the screen's own corner, not from that of the whole desktop.
    const ScreenRef right{QStringLiteral("right"), 2.0, QRectF(200, 0, 100, 100), QRectF(200, 0, 100, 100)};
    // Only the name differs from the right screen, so a lookup by geometry or scale would wrongly
    // find that one and fail the last case.
    ScreenRef unplugged = right;
    unplugged.name = QStringLiteral("gone");

    struct Case {
        const char *what;
        std::optional<ScreenRef> screen;
        QString expectedDisplay;
        QSize expectedSize;
        QRgb expectedFirstPixel;
    } cases[] = {
        {"the secondary screen at its own scale", right, QStringLiteral("right"), QSize(80, 60), qRgb(20, 40, 0)},
        {"no screen given: the main screen", std::nullopt, QStringLiteral("left"), QSize(40, 30), qRgb(10, 20, 0)},
        {"a screen that has gone: the first display, at the given scale", unplugged, QStringLiteral("left"),
         QSize(80, 60), qRgb(20, 40, 0)},
    };
    for (const Case &c : cases) {
        // A new grabber for each case keeps the list of taken displays to that case's single grab.
        auto grabber = std::make_shared<FakeGrabber>();
        grabber->screens = {left, right};
        grabber->main = left;
        ScreenCapturer capturer(grabber);
        // At scale 2 this becomes 80 by 60 pixels from 20,40 and ends at 100,100. That still fits
        // the left screen's 200 by 100 picture, so clipping does not disturb the case of the
        // screen that has gone.
        const Result<QImage> image = capture(capturer, QRectF(10, 20, 40, 30), c.screen);
        ASSERT_TRUE(image.ok()) << c.what;
        EXPECT_EQ(grabber->taken, QList<QString>{c.expectedDisplay}) << c.what;
        EXPECT_EQ(image.value().size(), c.expectedSize) << c.what;
        EXPECT_EQ(image.value().pixel(0, 0), c.expectedFirstPixel) << c.what;
    }
}

TEST(ScreenCapturer, NoDisplayFound)
{
    const ScreenRef some{QStringLiteral("x"), 1.0, QRectF(0, 0, 10, 10), QRectF(0, 0, 10, 10)};
    // In the second case both a main screen and a given one exist, but the list of displays is
    // empty: a ScreenRef alone is not enough to grab from.
    struct Case {
        const char *what;
        QList<ScreenRef> screens;
        std::optional<ScreenRef> main;
        std::optional<ScreenRef> given;
    } cases[] = {
        {"no screen given and no main screen", {some}, std::nullopt, std::nullopt},
        {"the platform lists no display", {}, some, some},
    };
    for (const Case &c : cases) {
        auto grabber = std::make_shared<FakeGrabber>();
        grabber->screens = c.screens;
        grabber->main = c.main;
        ScreenCapturer capturer(grabber);
        const Result<QImage> image = capture(capturer, QRectF(0, 0, 5, 5), c.given);
        ASSERT_FALSE(image.ok()) << c.what;
        ASSERT_TRUE(image.error().is<CaptureError>()) << c.what;
        EXPECT_EQ(image.error().as<CaptureError>()->kind(), CaptureError::Kind::NoDisplayFound) << c.what;
        // The failure has to come before the grab, not from a picture taken and then thrown away.
        EXPECT_TRUE(grabber->taken.isEmpty()) << c.what;
    }
}

TEST(CaptureError, DescriptionFollowsTheLanguageWhenRead)
{
    // Created once, before any language is chosen, and read under two languages below: the error
    // must keep its kind and look up the text at each reading.
    const Error error = CaptureError::cropFailed();
    testsupport::clearAppLanguage();
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Image crop failed."));
    testsupport::setAppLanguage(QStringLiteral("ko"));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("이미지 크롭에 실패했습니다."));
    EXPECT_EQ(Error(CaptureError::noDisplayFound()).localizedDescription(),
              QStringLiteral("디스플레이를 찾을 수 없습니다."));
    testsupport::setAppLanguage(QStringLiteral("en"));
    EXPECT_EQ(Error(CaptureError::noDisplayFound()).localizedDescription(), QStringLiteral("No display found."));
    // The chosen language outlives the test, so it is cleared for whichever test runs next.
    testsupport::clearAppLanguage();
}
