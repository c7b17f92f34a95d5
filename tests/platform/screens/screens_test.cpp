/*
 * Tests three desktop helpers: choosing a screen for a pointer position, giving a widget a window
 * level, and overriding accessibility settings. The choice works on plain ScreenRef values, so its
 * rules are checked with invented screens, while the reference test needs the live primary screen.
 * Accessibility overrides are held behind static functions and outlast a single object, so that
 * test ends by clearing them.
 */
#include "platform/accessibility/AccessibilityPrefs.h"
#include "platform/screens/Screens.h"
#include "platform/x11/WindowLevels.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Both rectangles of the ScreenRef get the same frame, so these tests cannot tell which of the two
// is used.
ScreenRef screen(const QString &name, QRectF frame, qreal scale = 1.0)
{
    return ScreenRef{name, scale, frame, frame};
}

} // namespace

TEST(Screens, ChoosesTheScreenUnderThePointerWithHalfOpenFrames)
{
    const ScreenRef left = screen(QStringLiteral("left"), QRectF(0, 0, 1920, 1080));
    // Starts exactly where left ends, at x = 1920, and is shorter: 1024 against 1080.
    const ScreenRef right = screen(QStringLiteral("right"), QRectF(1920, 0, 1280, 1024), 2.0);
    const QList<ScreenRef> both{left, right};
    struct Case {
        const char *what;
        QPointF pointer;
        // At the shared vertical edge the primary is the screen not expected, so a fallback cannot
        // pass for a hit: x = 1919.5 must give left although the primary is right.
        std::optional<ScreenRef> primary;
        QList<ScreenRef> screens;
        std::optional<QString> expected;
    } cases[] = {
        {"inside the first", {100, 100}, left, both, QStringLiteral("left")},
        {"the shared edge belongs to the right screen", {1920, 10}, left, both, QStringLiteral("right")},
        {"the last pixel column of the left screen", {1919.5, 10}, right, both, QStringLiteral("left")},
        {"the bottom edge is outside", {100, 1080}, right, both, QStringLiteral("right")},
        {"outside every screen falls back to the primary", {-5, -5}, right, both, QStringLiteral("right")},
        {"no primary falls back to the first screen", {5000, 5000}, std::nullopt, both, QStringLiteral("left")},
        {"no screens at all", {0, 0}, std::nullopt, {}, std::nullopt},
    };
    for (const Case &c : cases) {
        const std::optional<ScreenRef> chosen = Screens::choose(c.screens, c.pointer, c.primary);
        // With presence equal, expected has a value whenever chosen does, so it can be
        // dereferenced below.
        ASSERT_EQ(chosen.has_value(), c.expected.has_value()) << c.what;
        if (chosen) {
            EXPECT_EQ(chosen->name, *c.expected) << c.what;
        }
    }
}

TEST(Screens, ReferenceFindsTheLiveScreenAndNothingOnceItIsGone)
{
    const std::optional<ScreenRef> primary = Screens::primary();
    ASSERT_TRUE(primary);
    EXPECT_EQ(primary->screen(), QGuiApplication::primaryScreen());
    EXPECT_EQ(primary->geometry, QRectF(QGuiApplication::primaryScreen()->geometry()));

    // Only the name differs from a live screen, so the null result shows that a matching geometry
    // is not enough to find one.
    ScreenRef unplugged = *primary;
    unplugged.name = QStringLiteral("unplugged-monitor");
    EXPECT_EQ(unplugged.screen(), nullptr);
}

TEST(WindowLevels, FlagsGiveTheirLevelBack)
{
    for (auto level : {WindowLevels::Level::Normal, WindowLevels::Level::Floating, WindowLevels::Level::Overlay}) {
        QWidget window;
        // The widget is never shown, so the level has to be readable from the widget alone.
        WindowLevels::apply(&window, level);
        EXPECT_EQ(WindowLevels::levelOf(&window), level);
    }
    QWidget plain;
    EXPECT_EQ(WindowLevels::levelOf(&plain), WindowLevels::Level::Normal);
}

TEST(AccessibilityPrefs, OverrideWinsUntilCleared)
{
    const bool motion = AccessibilityPrefs::reduceMotion();
    const bool transparency = AccessibilityPrefs::reduceTransparency();
    // Overriding with the opposite of the current value makes the test work whatever the desktop
    // is set to.
    AccessibilityPrefs::setReduceMotionOverride(!motion);
    AccessibilityPrefs::setReduceTransparencyOverride(!transparency);
    EXPECT_EQ(AccessibilityPrefs::reduceMotion(), !motion);
    EXPECT_EQ(AccessibilityPrefs::reduceTransparency(), !transparency);
    // An empty override clears this one setting; the transparency override stays until
    // clearOverrides().
    AccessibilityPrefs::setReduceMotionOverride(std::nullopt);
    EXPECT_EQ(AccessibilityPrefs::reduceMotion(), motion);
    EXPECT_EQ(AccessibilityPrefs::reduceTransparency(), !transparency);
    AccessibilityPrefs::clearOverrides();
    EXPECT_EQ(AccessibilityPrefs::reduceTransparency(), transparency);
}
