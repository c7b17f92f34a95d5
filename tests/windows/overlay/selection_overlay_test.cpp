/*
 * Drives the selection overlay with synthetic mouse and key events and checks the rectangle it
 * reports, how often it reports and whether it closes. Events go straight to the widgets through
 * sendEvent(), so the handlers have run by the time each helper returns. The tables of cases open
 * a new window per case and pass a completion that counts its calls, which makes a missing or
 * repeated result visible.
 */
#include "windows/overlay/SelectionOverlayView.h"
#include "windows/overlay/SelectionOverlayWindow.h"

#include "TestSupport.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// Builds the event from local coordinates, so a point may lie far outside the view or the screen.
void sendMouse(QWidget *view, QEvent::Type type, QPointF local, Qt::MouseButtons buttons)
{
    // A move is caused by no button, so `button` is empty for it; those held down travel in
    // `buttons`.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, view->mapToGlobal(local), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view, &event);
}

// Presses at the first point, moves through the others and releases at the last.
void drag(QWidget *view, const std::vector<QPointF> &points)
{
    // The list needs at least one point, since front() and back() are undefined on an empty one.
    sendMouse(view, QEvent::MouseButtonPress, points.front(), Qt::LeftButton);
    for (size_t i = 1; i < points.size(); ++i)
        sendMouse(view, QEvent::MouseMove, points[i], Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, points.back(), Qt::NoButton);
}

void pressEscape(QWidget *window, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, modifiers);
    QApplication::sendEvent(window, &press);
}

// An empty rect means either a cancelled selection or no call at all; the counter tells the two
// apart.
struct Outcome {
    int calls = 0;
    std::optional<QRectF> rect;
};

} // namespace

TEST(SelectionOverlay, RectangleCases)
{
    // The cases pin the limits: a side of 110 - 100 = 10 cancels, while 11 on both sides
    // completes. The drag that leaves the screen runs from x 50 to -40 and y 50 to 5000, hence 90
    // x 4950 with its origin at (-40, 50). In the last case the moves lie about 1.4 and 1.5 pixels
    // from the press, so the completion isn't called.
    struct Case {
        const char *what;
        std::vector<QPointF> points;
        int expectedCalls;
        std::optional<QRectF> expectedRect;
    } cases[] = {
        {"11 x 11 completes", {{100, 100}, {105, 105}, {111, 111}}, 1, QRectF(100, 100, 11, 11)},
        {"10 wide cancels", {{100, 100}, {110, 150}}, 1, std::nullopt},
        {"10 high cancels", {{100, 100}, {150, 110}}, 1, std::nullopt},
        {"a reversed drag gives the smaller corner as origin", {{200, 200}, {150, 170}}, 1, QRectF(150, 170, 50, 30)},
        {"the press point starts the drag, not the point that passed the threshold",
         {{100, 100}, {101, 100}, {103, 100}, {160, 140}}, 1, QRectF(100, 100, 60, 40)},
        {"a drag leaving the screen is not clipped", {{50, 50}, {-40, 5000}}, 1, QRectF(-40, 50, 90, 4950)},
        {"a press that moves under 2 pixels is no drag", {{100, 100}, {101, 101}, {101.2, 100.9}}, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        // A new window per case keeps drag state from leaking into the next one.
        SelectionOverlayWindow window;
        Outcome outcome;
        window.showSelectionOverlay([&outcome](std::optional<QRectF> rect) {
            ++outcome.calls;
            outcome.rect = rect;
        });
        // Asserts instead of expecting, because drag() would use a null view; a failure here ends
        // the whole test, not just this case.
        ASSERT_TRUE(window.view()) << c.what;
        drag(window.view(), c.points);
        EXPECT_EQ(outcome.calls, c.expectedCalls) << c.what;
        EXPECT_EQ(outcome.rect, c.expectedRect) << c.what;
        EXPECT_EQ(window.isVisible(), c.expectedCalls == 0) << c.what << ": the overlay stays open only without a result";
        EXPECT_FALSE(window.view()->isDragging()) << c.what;
    }
}

TEST(SelectionOverlay, EveryFinishingPathCallsTheCompletionExactlyOnce)
{
    // Each case acts on the open window in its own way, and some go on sending input after the
    // overlay has finished, to catch a second call.
    struct Case {
        const char *what;
        std::function<void(SelectionOverlayWindow &)> act;
        std::optional<QRectF> expectedRect;
    } cases[] = {
        {"a big enough drag", [](SelectionOverlayWindow &w) { drag(w.view(), {{10, 10}, {40, 40}}); },
         QRectF(10, 10, 30, 30)},
        {"a too small drag", [](SelectionOverlayWindow &w) { drag(w.view(), {{10, 10}, {15, 40}}); }, std::nullopt},
        {"Escape", [](SelectionOverlayWindow &w) { pressEscape(&w); }, std::nullopt},
        {"Escape with modifiers", [](SelectionOverlayWindow &w) { pressEscape(&w, Qt::ShiftModifier | Qt::ControlModifier); },
         std::nullopt},
        {"Escape during a drag, then the drag's end",
         [](SelectionOverlayWindow &w) {
             // Escape falls between the move and the release, so the late release must not report
             // the 50 x 50 rectangle already drawn.
             sendMouse(w.view(), QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton);
             sendMouse(w.view(), QEvent::MouseMove, {60, 60}, Qt::LeftButton);
             pressEscape(&w);
             sendMouse(w.view(), QEvent::MouseButtonRelease, {60, 60}, Qt::NoButton);
         },
         std::nullopt},
        {"a drag, then Escape right after",
         [](SelectionOverlayWindow &w) {
             // The drag has already delivered its result, and the Escape after it must neither
             // replace it nor add a cancellation.
             drag(w.view(), {{10, 10}, {60, 60}});
             pressEscape(&w);
         },
         QRectF(10, 10, 50, 50)},
        {"two drags", [](SelectionOverlayWindow &w) {
             // The second drag would measure 80 x 80; the expected 50 x 50 shows that the first
             // result stands.
             drag(w.view(), {{10, 10}, {60, 60}});
             drag(w.view(), {{10, 10}, {90, 90}});
         },
         QRectF(10, 10, 50, 50)},
    };
    for (const Case &c : cases) {
        SelectionOverlayWindow window;
        Outcome outcome;
        window.showSelectionOverlay([&outcome](std::optional<QRectF> rect) {
            ++outcome.calls;
            outcome.rect = rect;
        });
        c.act(window);
        // Runs pending queued calls before counting, so a completion delivered late would be
        // noticed as well.
        testsupport::processEvents();
        EXPECT_EQ(outcome.calls, 1) << c.what;
        EXPECT_EQ(outcome.rect, c.expectedRect) << c.what;
        EXPECT_FALSE(window.isVisible()) << c.what;
    }
}

TEST(SelectionOverlay, OtherKeysLeaveTheOverlayOpen)
{
    SelectionOverlayWindow window;
    int calls = 0;
    window.showSelectionOverlay([&calls](std::optional<QRectF>) { ++calls; });
    // An ordinary letter stands for keys other than Escape: it must neither call the completion
    // nor hide the window.
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&window, &key);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(window.isVisible());
    // Escape still has to work afterwards, which shows that the earlier key left the overlay
    // usable; the count goes from 0 to 1.
    pressEscape(&window);
    EXPECT_EQ(calls, 1);
}

TEST(SelectionOverlay, CoversTheScreenUnderThePointer)
{
    SelectionOverlayWindow window;
    window.showSelectionOverlay([](std::optional<QRectF>) {});
    // Guards the next check, which reads the screen's geometry through this value.
    ASSERT_TRUE(window.coveredScreen());
    // The window's integer rectangle is widened to QRectF so that it can be compared with the
    // screen's.
    EXPECT_EQ(QRectF(window.geometry()), window.coveredScreen()->geometry);
    EXPECT_EQ(window.view()->cursor().shape(), Qt::CrossCursor);
    // Finishes the selection, so the overlay isn't still open when the window goes out of scope.
    pressEscape(&window);
}
