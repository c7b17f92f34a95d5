// The selection overlay and the capture on a real X server, with real pointer and key input through xdotool,
// once without and once with a compositing manager.
#include "core/capture/ScreenCapturer.h"
#include "platform/screens/ScreenGrabber.h"
#include "platform/screens/Screens.h"
#include "platform/x11/Compositor.h"
#include "windows/overlay/SelectionOverlayView.h"
#include "windows/overlay/SelectionOverlayWindow.h"

#include "CompositorProcess.h"
#include "DesktopInputLock.h"
#include "TestSupport.h"

#include <QFont>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Each channel differs clearly from pure white and from black, so the white border and the label's
// text cannot pass for bare backdrop within the tolerance of near().
const QColor kBackground(200, 120, 40);

// Blocks until the tool has exited and is true only when it started and exited with 0. The events
// it sent may still be waiting for this process at that point, so the tests wait for the visible
// effect of their input.
bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}

// A plain window of a known colour with a line of black text, covering the screen.
class Backdrop : public QWidget {
public:
    // The label starts at (420, 420), inside the rectangle (100, 100) to (500, 480) that the first
    // test selects. The capture therefore contains glyph edges, and a shift by one pixel would
    // show up where a plain colour would hide it.
    explicit Backdrop(const QRect &frame)
    {
        setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, kBackground);
        setPalette(palette);
        auto *label = new QLabel(QStringLiteral("Quillora captures this line"), this);
        QFont font = label->font();
        font.setPixelSize(28);
        label->setFont(font);
        label->setTextFormat(Qt::PlainText);
        label->move(420, 420);
        label->adjustSize();
        QPalette text;
        text.setColor(QPalette::WindowText, Qt::black);
        label->setPalette(text);
        setGeometry(frame);
    }
};


// Compares each channel on its own and ignores alpha. The tolerance is inclusive: with 3, a red of
// 203 matches 200 and 204 does not.
bool near(QRgb a, QColor b, int tolerance = 3)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
           std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// A black layer of opacity d over an opaque pixel leaves 1 - d of each channel. If d were 0.3, a
// red of 200 would become 140. Reading the opacity from the view keeps the expected colour in step
// with what it paints.
QColor dimmed(QColor c)
{
    const qreal keep = 1.0 - SelectionOverlayView::kDimOpacity;
    return QColor(qRound(c.red() * keep), qRound(c.green() * keep), qRound(c.blue() * keep));
}

// The parameter says whether the test starts a compositing manager before it opens the overlay.
class SelectionOverlayOnX11 : public ::testing::TestWithParam<bool> {};

} // namespace

TEST_P(SelectionOverlayOnX11, DimHoleBorderThenAnUndimmedCapture)
{
    if (!testsupport::inDesktopSession())
        GTEST_SKIP() << "needs the private desktop session";
    // Declared before the compositor, the backdrop and the overlay, so it is destroyed after them
    // and is held while they close.
    const DesktopInputLock input;
    ASSERT_TRUE(input.isLocked());
    const bool withCompositor = GetParam();
    CompositorProcess compositor;
    if (withCompositor && !compositor.start())
        GTEST_SKIP() << "xcompmgr is not available";
    // Checks the premise in both directions: the run without a compositor also fails here if one
    // is already running on the display.
    ASSERT_EQ(Compositor::isRunning(), withCompositor);

    // The screen under test is the one below the pointer, so the pointer is placed before it is
    // looked up.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("40"), QStringLiteral("40")});
    const std::optional<ScreenRef> screen = Screens::underPointer();
    ASSERT_TRUE(screen);
    Backdrop backdrop(screen->geometry.toRect());
    backdrop.show();
    ASSERT_TRUE(testsupport::waitFor([&] { return backdrop.windowHandle() && backdrop.windowHandle()->isExposed(); }));
    testsupport::processEvents();
    auto grabber = ScreenGrabber::system();
    // An exposed window need not have its pixels on the screen yet. Grabbing until the colour
    // shows keeps the overlay from opening over an older picture, which would give the dim checks
    // a wrong base.
    ASSERT_TRUE(testsupport::waitFor([&] { return near(grabber->grabNow(*screen).pixel(40, 40), kBackground); }));

    SelectionOverlayWindow overlay(grabber);
    int calls = 0;
    std::optional<QRectF> result;
    overlay.showSelectionOverlay([&](std::optional<QRectF> rect) {
        ++calls;
        result = rect;
    });
    // Input sent before the grab is held would go to whatever window lies below, and the drag
    // would be lost.
    ASSERT_TRUE(testsupport::waitFor([&] { return overlay.hasInputGrab(); }));

    // Drag from (100, 100) to (500, 480) and hold the button while the screen is looked at.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QStringLiteral("100"), QStringLiteral("100"),
                         QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                         QStringLiteral("200"), QStringLiteral("200"), QStringLiteral("mousemove"),
                         QStringLiteral("500"), QStringLiteral("480")}));
    ASSERT_TRUE(testsupport::waitFor([&] { return overlay.view()->currentPoint() == QPointF(500, 480); }));
    const QColor dim = dimmed(kBackground);
    QImage shot;
    // The view knows the new point before the screen shows it, so both a border and a dim pixel
    // are awaited. The probes below then read the very grab that met this condition.
    const bool painted = testsupport::waitFor([&] {
        shot = grabber->grabNow(*screen);
        return near(shot.pixel(100, 100), Qt::white) && near(shot.pixel(50, 50), dim);
    });
    ASSERT_TRUE(painted) << "no dim or border on screen";
    // The selection covers the pixels 100 to 499 across and 100 to 479 down, since 100 + 400 - 1 =
    // 499. The point (500, 480) where the pointer rests is therefore already outside and dim. The
    // hole at (102, 102) limits the border to two pixels.
    struct Probe {
        const char *what;
        QPoint at;
        QColor expected;
    } probes[] = {
        {"dim above the selection", {300, 60}, dim},
        {"dim right of the selection", {560, 300}, dim},
        {"hole", {300, 300}, kBackground},
        {"hole just inside the border", {102, 102}, kBackground},
        {"border, top-left corner", {100, 100}, Qt::white},
        {"border, left edge", {100, 300}, Qt::white},
        {"border, bottom-right corner (last pixel inside)", {499, 479}, Qt::white},
        {"dim just outside the bottom-right corner", {500, 480}, dim},
    };
    for (const Probe &p : probes)
        EXPECT_TRUE(near(shot.pixel(p.at), p.expected))
            << p.what << ": " << qPrintable(QColor(shot.pixel(p.at)).name());

    ASSERT_TRUE(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    ASSERT_TRUE(testsupport::waitFor([&] { return calls == 1; }));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, QRectF(100, 100, 400, 380));

    // The capture of the rectangle shows the backdrop as it is, without the overlay.
    ScreenCapturer capturer(grabber);
    std::optional<Result<QImage>> captured;
    capturer.captureRegion(*result, overlay.coveredScreen()).then(&capturer, [&](Result<QImage> r) {
        captured.emplace(std::move(r));
    });
    ASSERT_TRUE(testsupport::waitFor([&] { return captured.has_value(); }));
    ASSERT_TRUE(captured->ok()) << qPrintable(captured->error().debugDescription());
    const QImage image = captured->value();
    ASSERT_EQ(image.size(), QSize(400, 380));
    // The widget is rendered again into its own image, not read from the screen, so the reference
    // cannot contain the overlay. Converting it to the capture's format keeps the pixel comparison
    // like for like.
    const QImage expected = backdrop.grab(QRect(100, 100, 400, 380)).toImage().convertToFormat(image.format());
    int differing = 0;
    // Each mismatch adds 1 to a count, which gives one failure message instead of up to 400 x 380
    // = 152000.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            differing += !near(image.pixel(x, y), QColor(expected.pixel(x, y)), 2);
    EXPECT_EQ(differing, 0) << "the capture differs from the window it shows";
    // This pixel was the white corner of the border at (100, 100) in the earlier grab, so it tells
    // whether the overlay was left out.
    EXPECT_TRUE(near(image.pixel(0, 0), kBackground)) << "captured dimmed or with the border";
    EXPECT_EQ(calls, 1);
}

TEST_P(SelectionOverlayOnX11, EscapeArrivesThroughTheGrab)
{
    if (!testsupport::inDesktopSession())
        GTEST_SKIP() << "needs the private desktop session";
    const DesktopInputLock input;
    ASSERT_TRUE(input.isLocked());
    CompositorProcess compositor;
    if (GetParam() && !compositor.start())
        GTEST_SKIP() << "xcompmgr is not available";
    SelectionOverlayWindow overlay;
    int calls = 0;
    // Starts with a value, so that an empty result at the end can only come from the callback.
    std::optional<QRectF> result = QRectF(1, 1, 1, 1);
    overlay.showSelectionOverlay([&](std::optional<QRectF> rect) {
        ++calls;
        result = rect;
    });
    ASSERT_TRUE(testsupport::waitFor([&] { return overlay.hasInputGrab(); }));
    // Shift is held as well, so cancelling must not depend on Escape coming without modifiers.
    ASSERT_TRUE(xdotool({QStringLiteral("key"), QStringLiteral("shift+Escape")}));
    ASSERT_TRUE(testsupport::waitFor([&] { return calls == 1; }));
    EXPECT_FALSE(result);
    EXPECT_FALSE(overlay.isVisible());
}

// The generator turns the parameter into the last part of the test name, so a failure says which
// of the two runs it belongs to.
INSTANTIATE_TEST_SUITE_P(Compositing, SelectionOverlayOnX11, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("WithCompositor") : std::string("WithoutCompositor");
                         });
