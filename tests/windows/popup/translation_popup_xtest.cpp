// The result popup on a real X server: the card look in a screenshot (saved in the build folder), with and
// without a compositor, and the program's own animated frame changes, whose move notices X11 delivers late,
// told apart from a real drag by the pointer.
#include "core/settings/AppSettings.h"
#include "platform/accessibility/AccessibilityPrefs.h"
#include "platform/screens/Screens.h"
#include "platform/x11/Compositor.h"
#include "windows/card/PopupCard.h"
#include "windows/popup/PopupGeometry.h"
#include "windows/popup/TranslationPopupView.h"
#include "windows/popup/TranslationPopupWindow.h"

#include "CompositorProcess.h"
#include "DesktopInputLock.h"
#include "TestSupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

const QColor kBackdrop(40, 110, 200);

bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}


bool near(QRgb a, QColor b, int tolerance = 4)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance
        && std::abs(qBlue(a) - b.blue()) <= tolerance;
}

QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

TranslationState completedState()
{
    TranslationResult result;
    result.translatedText = QStringLiteral("Quillora shows the translation here, in the card beside the selection.");
    result.sourceText = QStringLiteral("Quillora muestra aquí la traducción.");
    result.lowConfidence = true;
    result.sourceLanguage = Language::fromIdentifier(QStringLiteral("es"));
    return TranslationState::completed(result);
}

class PopupOnX11 : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        if (testsupport::inDesktopSession())
            m_inputLock = std::make_unique<DesktopInputLock>();
        AppSettings::shared().setPopupFontSize(13);
        AppSettings::shared().setPopupFontName(QStringLiteral("system"));
        AppSettings::shared().setMatchPopupWidthToSelection(false);
        testsupport::clearAppLanguage();
    }
    void TearDown() override { AccessibilityPrefs::clearOverrides(); }

    std::unique_ptr<DesktopInputLock> m_inputLock; // the pointer and the screen are ours alone meanwhile
};

} // namespace

TEST_P(PopupOnX11, CompletedCardLook)
{
    if (!testsupport::inDesktopSession())
        GTEST_SKIP() << "needs the private desktop session";
    const bool withCompositor = GetParam();
    CompositorProcess compositor;
    if (withCompositor && !compositor.start())
        GTEST_SKIP() << "xcompmgr is not available";
    AccessibilityPrefs::setReduceMotionOverride(true);
    AccessibilityPrefs::setReduceTransparencyOverride(false);

    const std::optional<ScreenRef> screen = Screens::primary();
    ASSERT_TRUE(screen);
    QWidget backdrop;
    backdrop.setAutoFillBackground(true);
    QPalette palette;
    palette.setColor(QPalette::Window, kBackdrop);
    backdrop.setPalette(palette);
    backdrop.setGeometry(screen->geometry.toRect());
    backdrop.show();
    ASSERT_TRUE(testsupport::waitFor([&] { return backdrop.windowHandle()->isExposed(); }));
    ASSERT_TRUE(testsupport::waitFor([&] { return near(grabScreen().pixel(20, 20), kBackdrop); }));

    TranslationPopupWindow popup;
    popup.showPopup(TranslationState::recognizing(), screen, QRectF(120, 80, 300, 40));
    popup.updatePopup(completedState(), screen, QRectF(120, 80, 300, 40));
    ASSERT_TRUE(testsupport::waitFor([&] { return popup.windowHandle()->isExposed(); }));
    const QRect frame = popup.frame().toRect();
    ASSERT_EQ(frame.topLeft(), QPoint(120, 128));

    const QColor card = popup.view()->palette().color(QPalette::Window);
    QColor expected = card;
    if (withCompositor) {
        // The translucent material: 92% window colour over the backdrop.
        expected = QColor(qRound(card.red() * 0.92 + kBackdrop.red() * 0.08),
                          qRound(card.green() * 0.92 + kBackdrop.green() * 0.08),
                          qRound(card.blue() * 0.92 + kBackdrop.blue() * 0.08));
    }
    const QPoint inside = frame.topLeft() + QPoint(frame.width() / 2, 6);
    QImage shot;
    ASSERT_TRUE(testsupport::waitFor([&] {
        shot = grabScreen();
        return near(shot.pixel(inside), expected);
    })) << "card colour " << qPrintable(QColor(grabScreen().pixel(inside)).name()) << " expected "
        << qPrintable(expected.name());
    testsupport::processEvents();
    shot = grabScreen();
    const QString path = QStringLiteral(QUILLORA_BINARY_DIR) + QStringLiteral("/popup-completed-")
        + (withCompositor ? QStringLiteral("with") : QStringLiteral("without")) + QStringLiteral("-compositor.png");
    shot.copy(frame.adjusted(-20, -20, 20, 20)).save(path);

    // The rounded corner leaves the backdrop (a trace of shadow at most) at the frame's very corner.
    const QRgb corner = shot.pixel(frame.topLeft());
    EXPECT_FALSE(near(corner, card, 20)) << "corner " << qPrintable(QColor(corner).name());
    EXPECT_TRUE(near(corner, kBackdrop, 40)) << "corner " << qPrintable(QColor(corner).name());
    EXPECT_TRUE(near(shot.pixel(frame.topLeft() + QPoint(frame.width() / 2, 0)), expected)) << "top edge is card";

    // Reduce Transparency: the window colour itself.
    if (withCompositor) {
        AccessibilityPrefs::setReduceTransparencyOverride(true);
        popup.view()->card()->update();
        EXPECT_TRUE(testsupport::waitFor([&] { return near(grabScreen().pixel(inside), card); }))
            << qPrintable(QColor(grabScreen().pixel(inside)).name());
    }
}

TEST_P(PopupOnX11, AnimatedProgramMovesAreNoDragButThePointerIs)
{
    if (!testsupport::inDesktopSession())
        GTEST_SKIP() << "needs the private desktop session";
    CompositorProcess compositor;
    if (GetParam() && !compositor.start())
        GTEST_SKIP() << "xcompmgr is not available";
    AccessibilityPrefs::setReduceMotionOverride(false);
    const std::optional<ScreenRef> screen = Screens::primary();
    ASSERT_TRUE(screen);

    TranslationPopupWindow popup;
    const QRectF selection(200, 700, 300, 40); // little room below: the popup goes above, then grows
    popup.showPopup(TranslationState::recognizing(), screen, selection);
    ASSERT_TRUE(testsupport::waitFor([&] { return popup.windowHandle()->isExposed(); }));
    popup.updatePopup(completedState(), screen, selection);
    ASSERT_TRUE(popup.isUpdatingPosition()) << "animating";
    ASSERT_TRUE(testsupport::waitFor([&] { return !popup.isUpdatingPosition(); }));
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("sleep"), QStringLiteral("0.2")});
    testsupport::processEvents(10);
    EXPECT_FALSE(popup.userDidDrag()) << "late notices of the animation counted as a drag";
    const QRectF settled = popup.frame();
    EXPECT_EQ(settled.size(), popup.computePopupSize(popup.currentState(), false));

    // A real drag by the background with the pointer.
    const QPoint grab = settled.topLeft().toPoint() + QPoint(settled.width() - 60, settled.height() - 12);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(grab.x()), QString::number(grab.y()),
                         QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                         QString::number(grab.x() - 20), QString::number(grab.y() - 30), QStringLiteral("mousemove"),
                         QString::number(grab.x() - 40), QString::number(grab.y() - 60), QStringLiteral("mouseup"),
                         QStringLiteral("1")}));
    ASSERT_TRUE(testsupport::waitFor([&] { return popup.userDidDrag(); }));
    EXPECT_TRUE(testsupport::waitFor([&] { return popup.frame().topLeft() == settled.topLeft() + QPointF(-40, -60); }))
        << popup.frame().x() << "," << popup.frame().y();
}

INSTANTIATE_TEST_SUITE_P(Compositing, PopupOnX11, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("WithCompositor") : std::string("WithoutCompositor");
                         });
