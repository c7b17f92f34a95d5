// The popup's sizing, placement, clamping and grip rules, each a table with exact frames in Qt's coordinates.
#include "windows/popup/PopupGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace PopupGeometry;

namespace {

const QRectF kScreen(0, 0, 1920, 1080);
// Lies to the right of the first screen, so its x origin of 1920 shows whether a result is in
// global coordinates. Its right edge is 1920 + 1280 = 3200.
const QRectF kSecondScreen(1920, 0, 1280, 1024);
// Lower than the tallest popup of 800, so the grip cases can push a frame out past the top edge.
const QRectF kSmallScreen(0, 0, 1280, 720);

std::string show(const QRectF &r)
{
    return "(" + std::to_string(r.x()) + ", " + std::to_string(r.y()) + ", " + std::to_string(r.width()) + ", "
        + std::to_string(r.height()) + ")";
}

QString repeated(const QString &unit, int times)
{
    QString out;
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

} // namespace

TEST(PopupGeometry, FontScale)
{
    // The scale is the stored size divided by 13, so 26 gives 2. Zero, negative, NaN and infinite
    // sizes fall back to 1, which keeps them out of the size calculations that multiply by the
    // scale.
    const struct {
        double stored;
        double scale;
    } cases[] = {
        {13, 1}, {26, 2}, {15.5, 15.5 / 13}, {0, 1}, {-4, 1},
        {std::numeric_limits<double>::quiet_NaN(), 1}, {std::numeric_limits<double>::infinity(), 1},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(fontScale(c.stored), c.scale) << c.stored;
}

TEST(PopupGeometry, WidthByGraphemesOrSelection)
{
    // These units look like one character each but differ in UTF-16 length: the thumb and the flag
    // take 4 code units, the joined family 8 and the accented letter 2. Counting code units would
    // put 100 thumbs at 400 and choose 480 instead of 320.
    const QString a = QStringLiteral("a");
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD");                         // thumbs up, skin tone
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467"); // joined family
    const QString flag = QStringLiteral("\U0001F1F0\U0001F1F7");                          // a regional-indicator pair
    const QString accented = QStringLiteral("e\u0301");
    // Without matching, the selection width is ignored and the count decides: up to 100 gives 320,
    // up to 200 gives 400, more gives 480. With matching, the text is ignored and the selection
    // width is held between 280 and 800, while zero or a negative width falls back to 320.
    const struct {
        const char *name;
        bool match;
        double selectionWidth;
        std::optional<QString> translation;
        double width;
    } cases[] = {
        {"100 characters", false, 500, repeated(a, 100), 320},
        {"101 characters", false, 500, repeated(a, 101), 400},
        {"200 characters", false, 500, repeated(a, 200), 400},
        {"201 characters", false, 500, repeated(a, 201), 480},
        {"100 emoji with a modifier (400 code units)", false, 0, repeated(thumb, 100), 320},
        {"101 emoji with a modifier", false, 0, repeated(thumb, 101), 400},
        {"200 joined families (1600 code units)", false, 0, repeated(family, 200), 400},
        {"201 flags", false, 0, repeated(flag, 201), 480},
        {"100 letters with a combining accent", false, 0, repeated(accented, 100), 320},
        {"not completed", false, 500, std::nullopt, 320},
        {"match: narrow selection", true, 100, repeated(a, 300), 280},
        {"match: 280 exactly", true, 280, std::nullopt, 280},
        {"match: within", true, 500, std::nullopt, 500},
        {"match: 800 exactly", true, 800, std::nullopt, 800},
        {"match: wide selection", true, 1000, std::nullopt, 800},
        {"match: no width", true, 0, repeated(a, 300), 320},
        {"match: negative width", true, -5, std::nullopt, 320},
    };
    for (const auto &c : cases)
        EXPECT_EQ(popupWidth(c.match, c.selectionWidth, c.translation), c.width) << c.name;
}

TEST(PopupGeometry, Heights)
{
    const double big = 100000;
    const struct {
        const char *name;
        double height;
        double expected;
    } cases[] = {
        {"progress", progressHeight(1), 100},
        {"progress at scale 2", progressHeight(2), 200},
        {"failure", failedHeight(false, 1), 180},
        {"auto-detect failure", failedHeight(true, 1), 220},
        {"failure at scale 2", failedHeight(false, 2), 360},
        {"auto-detect failure at scale 2", failedHeight(true, 2), 440},
        {"one line, rounded up", completedHeight(16.2, std::nullopt, 1), 17 + 84},
        {"short text: floor 100", completedHeight(10, std::nullopt, 1), 100},
        {"long translation: cap 300 + 84", completedHeight(big, std::nullopt, 1), 384},
        {"long translation and original: 614 capped", completedHeight(big, big, 1), 600},
        {"original rounded up", completedHeight(20, 50.5, 1), 20 + 84 + 51 + 30},
        {"original capped at 200", completedHeight(20, 250, 1), 20 + 84 + 200 + 30},
        {"the layout's own header height, rounded up", completedHeight(20, 50, 1, 35.5), 20 + 84 + 50 + 36},
        {"the low-confidence notice outside the translation's cap", completedHeight(big, std::nullopt, 1, 30, 22.5),
         300 + 84 + 23},
        {"a card taller than 84 besides its content, rounded up", completedHeight(20, 50, 1, 30, 0, 90.5),
         20 + 91 + 50 + 30},
        {"a card shorter than 84 besides its content: 84", completedHeight(20, std::nullopt, 1, 30, 0, 69), 20 + 84},
        {"scale 2: floor 200", completedHeight(10, std::nullopt, 2), 200},
        {"scale 2: translation under its cap 600", completedHeight(500, std::nullopt, 2), 584},
        {"scale 2: total cap stays 600", completedHeight(big, std::nullopt, 2), 600},
        {"scale 2: original cap 400", completedHeight(20, 350, 2), 20 + 84 + 350 + 30},
        {"scale 2: original over its cap", completedHeight(20, 450, 2), 20 + 84 + 400 + 30},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.height, c.expected) << c.name;
}

TEST(PopupGeometry, OriginForSelection)
{
    const QSizeF size(320, 184);
    // The selection is relative to its screen and the origin is global, hence 1920 + 100 = 2020 on
    // the second screen. A selection at y 838 ends at 888, and 888 + 8 + 184 = 1080 just fits; at
    // 839 the popup goes above, to 647. Sideways, the inset of 8 applies only once an edge is
    // crossed: 1600 + 320 = 1920 is kept, but from 1700 the popup moves to 1592.
    const struct {
        const char *name;
        QRectF screen;
        QRectF selection;
        QSizeF size;
        QPointF origin;
    } cases[] = {
        {"8 below the selection", kScreen, {100, 100, 200, 50}, size, {100, 158}},
        {"relative to its screen", kSecondScreen, {100, 100, 200, 50}, size, {2020, 158}},
        {"bottom exactly on the screen edge stays below", kScreen, {100, 838, 200, 50}, size, {100, 896}},
        {"one pixel more goes 8 above", kScreen, {100, 839, 200, 50}, size, {100, 839 - 8 - 184}},
        // No room below or above: the first line must not leave the screen's top edge.
        {"a selection of the whole screen: 8 inside the top", kScreen, {0, 0, 1920, 1080}, size, {0, 8}},
        {"a tall selection near the top: 8 inside the top", kScreen, {100, 20, 200, 1000}, {320, 600}, {100, 8}},
        {"above touching the top edge exactly: kept", kScreen, {100, 192, 200, 700}, size, {100, 0}},
        {"right edge crossed: 8 inside", kScreen, {1700, 100, 220, 50}, size, {1920 - 320 - 8, 158}},
        {"right edge reached exactly: kept", kScreen, {1600, 100, 220, 50}, size, {1600, 158}},
        {"right edge of the second screen", kSecondScreen, {1200, 100, 80, 50}, size, {3200 - 320 - 8, 158}},
        {"left of the screen: 8 inside", kScreen, {-50, 100, 200, 50}, size, {8, 158}},
        {"at the left edge exactly: kept", kScreen, {0, 100, 200, 50}, size, {0, 158}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(popupOriginForSelection(c.screen, c.selection, c.size), c.origin) << c.name;
}

TEST(PopupGeometry, ClampToScreen)
{
    // Here the margin of 8 counts even when no edge is crossed: the bottom limit is 1080 - 8 =
    // 1072 and the right limit 1912. Too low a frame is shortened, not moved, and never below 100,
    // so one starting at 1000 ends at 1100, past the screen. For a frame of 2000 the right rule
    // alone would give x = 1912 - 2000 = -88, and the left rule then puts it at 8. The top is
    // corrected only when it lies above the screen.
    const struct {
        const char *name;
        QRectF frame;
        QRectF clamped;
    } cases[] = {
        {"inside", {100, 100, 320, 184}, {100, 100, 320, 184}},
        {"bottom 8 above the screen's bottom: kept", {100, 888, 320, 184}, {100, 888, 320, 184}},
        {"bottom 7 above: shrinks, top kept", {100, 889, 320, 184}, {100, 889, 320, 183}},
        {"shrinks to 100 at most", {100, 1000, 320, 184}, {100, 1000, 320, 100}},
        {"right edge 8 inside: kept", {1592, 100, 320, 184}, {1592, 100, 320, 184}},
        {"right edge 7 inside: moved left", {1593, 100, 320, 184}, {1592, 100, 320, 184}},
        {"left edge 9 inside: kept", {9, 100, 320, 184}, {9, 100, 320, 184}},
        {"left edge 8 inside: 8", {8, 100, 320, 184}, {8, 100, 320, 184}},
        {"left of the screen: 8 inside", {-20, 100, 320, 184}, {8, 100, 320, 184}},
        {"wider than the screen: the left rule wins", {0, 100, 2000, 184}, {8, 100, 2000, 184}},
        {"top at the screen's top: kept", {100, 0, 320, 184}, {100, 0, 320, 184}},
        {"above the screen: 8 inside the top", {100, -30, 320, 184}, {100, 8, 320, 184}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(clampPopupFrameToScreen(c.frame, kScreen), c.clamped) << c.name << " got " << show(clampPopupFrameToScreen(c.frame, kScreen));
    // Both limits follow the screen's own origin: the left one is 1920 + 8 = 1928, and the bottom
    // one 1024 - 8 = 1016 leaves 16, raised to the floor of 100.
    EXPECT_EQ(clampPopupFrameToScreen({1921, 1000, 320, 184}, kSecondScreen), QRectF(1928, 1000, 320, 100));
}

TEST(PopupGeometry, UpdatesAndTogglesKeepTheTopEdge)
{
    // With y growing downward, keeping y means the popup grows at its bottom edge.
    EXPECT_EQ(frameKeepingTop({100, 200, 320, 100}, {400, 384}), QRectF(100, 200, 400, 384));
    // The delta goes to the height and the top stays, until the floor is reached. In the last row
    // 150 - 130 = 20 would end at y 120; that bottom edge is kept and the height raised to 100, so
    // the top moves up to 20.
    const struct {
        const char *name;
        QRectF frame;
        double delta;
        QRectF result;
    } cases[] = {
        {"original shown after a resize", {100, 100, 500, 300}, 130, {100, 100, 500, 430}},
        {"original hidden after a resize", {100, 100, 500, 300}, -130, {100, 100, 500, 170}},
        {"never below 100: the bottom edge rules", {100, 100, 500, 150}, -130, {100, 20, 500, 100}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(frameForOriginalToggleAfterResize(c.frame, c.delta), c.result) << c.name;
}

TEST(PopupGeometry, GripResize)
{
    const QRectF frame(100, 100, 320, 184);
    // The size at the press. The drag is the whole distance since then, so the new size comes from
    // this and not from the current frame. The last row shows it: a frame of 500 x 500 dragged by
    // 10 becomes 330 x 194.
    const QSizeF start(320, 184);
    // The two margins act differently. The right one cuts the width, even below the floor of 280:
    // 1280 - 8 - 1000 = 272, but never under 16. The bottom one keeps the height and moves the
    // frame up, so at a height of 800 the top lands at 712 - 800 = -88. Without a screen only the
    // size limits apply.
    const struct {
        const char *name;
        QRectF frame;
        QPointF drag;
        std::optional<QRectF> screen;
        QRectF result;
    } cases[] = {
        {"no drag", frame, {0, 0}, kScreen, frame},
        {"right and down", frame, {100, 50}, kScreen, {100, 100, 420, 234}},
        {"floors 280 x 100", frame, {-1000, -1000}, kScreen, {100, 100, 280, 100}},
        {"ceilings 800 x 800", frame, {1000, 1000}, kScreen, {100, 100, 800, 800}},
        {"ceilings without a screen", frame, {5000, 5000}, std::nullopt, {100, 100, 800, 800}},
        {"bottom past the margin pushes the popup up", frame, {1000, 1000}, kSmallScreen, {100, 712 - 800, 800, 800}},
        {"bottom 1 above the margin: kept", frame, {0, 427}, kSmallScreen, {100, 100, 320, 611}},
        {"bottom on the margin: on it", frame, {0, 428}, kSmallScreen, {100, 100, 320, 612}},
        {"right margin trims below 280", {1000, 100, 320, 184}, {200, 0}, kSmallScreen, {1000, 100, 272, 184}},
        {"right margin reached exactly: kept", {952, 100, 320, 184}, {0, 0}, kSmallScreen, {952, 100, 320, 184}},
        {"near the right edge: never below 16", {1270, 100, 320, 184}, {0, 0}, kSmallScreen, {1270, 100, 16, 184}},
        {"past the right edge: never below 16", {1300, 100, 320, 184}, {50, 0}, kSmallScreen, {1300, 100, 16, 184}},
        {"top edge of the current frame kept", {100, 300, 500, 500}, {10, 10}, kScreen, {100, 300, 330, 194}},
    };
    for (const auto &c : cases) {
        const QRectF got = gripResizedFrame(c.frame, start, c.drag, c.screen);
        EXPECT_EQ(got, c.result) << c.name << " got " << show(got);
    }
}
