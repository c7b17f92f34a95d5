// Where the quick-translate panel opens: under the tray icon, kept 8 inside the visible frame, its top 8 below
// the frame's top. The rules place the visible card; its window grows around it by the shadow's room.
#include "QtPrinters.h"
#include "windows/card/CardShadow.h"
#include "windows/quicktranslate/QuickTranslateGeometry.h"

#include <gtest/gtest.h>

using QuickTranslateGeometry::panelOrigin;
using QuickTranslateGeometry::windowFrame;

// Each row gives panelOrigin a visible frame and a tray icon frame, either of which may be
// missing, and expects the card's top-left corner. Along x the card is centred on the icon and
// then clamped, first to 8 from the left edge and last to 8 from the right. Along y it hangs 8
// below the frame's top unless its bottom would then leave the frame.
TEST(QuickTranslateGeometry, PanelOrigin)
{
    // With this size on a 1920 wide screen, an icon at 1000 has its centre at 1012, so the card
    // starts at 1012 - 200 = 812. The clamps allow 8 up to 1920 - 400 - 8 = 1512.
    const QSizeF panel(400, 320);
    const QRectF screen(0, 0, 1920, 1080);
    // A visible frame with a 32-pixel panel at the top.
    const QRectF belowTopBar(0, 32, 1920, 1048);
    struct Case {
        std::optional<QRectF> visible;
        std::optional<QRectF> tray;
        QPointF origin;
        const char *why;
    };
    // An icon at 1701 asks for 1713 - 200 = 1513 and gets 1512. In the 410 wide frame the right
    // limit is 410 - 408 = 2, which beats the left limit of 8. In the frame from 100 to 400 a top
    // of 108 would end at 428, so the top becomes 400 - 320 = 80.
    const Case cases[] = {
        {screen, QRectF(1000, 1056, 24, 24), QPointF(812, 8), "centred under the icon, 8 below the top"},
        {belowTopBar, QRectF(1000, 4, 24, 24), QPointF(812, 40), "the top follows the visible frame, not the icon"},
        {screen, QRectF(10, 1056, 24, 24), QPointF(8, 8), "near the left edge: 8 inside"},
        {screen, QRectF(200, 1056, 24, 24), QPointF(12, 8), "just right of the left clamp"},
        {screen, QRectF(1890, 1056, 24, 24), QPointF(1512, 8), "near the right edge: right - 400 - 8"},
        {screen, QRectF(1701, 1056, 24, 24), QPointF(1512, 8), "one past the right limit"},
        {QRectF(0, 0, 410, 1080), QRectF(100, 1056, 24, 24), QPointF(2, 8),
         "narrower than 416: the right clamp wins over the left one"},
        {screen, std::nullopt, QPointF(760, 8), "no tray place: centred on the frame"},
        {QRectF(0, 0, 300, 1080), std::nullopt, QPointF(-50, 8), "no tray place: not clamped"},
        {QRectF(0, 100, 1920, 300), std::nullopt, QPointF(760, 80), "300 high: bottom on the frame's bottom"},
        {QRectF(0, 100, 1920, 200), std::nullopt, QPointF(760, -20), "lower than the panel: bottom on the bottom"},
        {QRectF(1920, 0, 1280, 1024), QRectF(3100, 1000, 24, 24), QPointF(2792, 8), "a screen right of another"},
        {std::nullopt, QRectF(1000, 1056, 24, 24), QPointF(0, 0), "no screen at all"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(panelOrigin(c.visible, c.tray, panel), c.origin) << c.why;
}

TEST(QuickTranslateGeometry, WindowAroundTheCard)
{
    const QSizeF card(400, 320);
    const QRectF screen(0, 0, 1920, 1080);
    struct Case {
        std::optional<QRectF> tray;
        // Empty margins stand for a desktop without a compositor, where no room is added.
        QMargins shadow;
        QRect window;
        const char *why;
    };
    // The expected windows imply margins of 12 left and right, 8 above and 16 below. In the last
    // row the centre 1012.5 gives a card at 812.5, rounded to 813, and 813 - 12 = 801.
    const Case cases[] = {
        {QRectF(1000, 1056, 24, 24), CardShadow::margins(), QRect(800, 0, 424, 344),
         "under the icon: the card at 812, 8; the shadow's room around it"},
        {QRectF(10, 1056, 24, 24), CardShadow::margins(), QRect(-4, 0, 424, 344),
         "left clamp: the card 8 inside, the window's margin beyond the edge"},
        {QRectF(1890, 1056, 24, 24), CardShadow::margins(), QRect(1500, 0, 424, 344),
         "right clamp: the card's right edge 8 inside"},
        {QRectF(10, 1056, 24, 24), QMargins(), QRect(8, 8, 400, 320), "no compositor: the window is the card"},
        {QRectF(1001, 1056, 23, 24), CardShadow::margins(), QRect(801, 0, 424, 344),
         "a centre between pixels: rounded, the size kept"},
    };
    for (const Case &c : cases) {
        const QRect window = windowFrame(panelOrigin(screen, c.tray, card), card, c.shadow);
        EXPECT_EQ(window, c.window) << c.why;
        // The size is checked apart from the place, because rounding both edges of a card at a
        // fractional position could make it a pixel wider or narrower.
        EXPECT_EQ(window.marginsRemoved(c.shadow).size(), card.toSize()) << c.why;
    }
}
