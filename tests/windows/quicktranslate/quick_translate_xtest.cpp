// The quick-translate panel on a real X server: the card look in screenshots (saved in the build folder) with
// and without a compositor and in both languages, its shadow outside the card and presses in the shadow's room
// reaching the window beneath, and a panel kept for the program's life following the compositor of each opening.
#include "FakeOCRProvider.h"
#include "FakeTranslationProvider.h"
#include "CompositorProcess.h"
#include "DesktopInputLock.h"
#include "TestSupport.h"
#include "core/pipeline/TranslationCoordinator.h"
#include "core/settings/AppSettings.h"
#include "platform/accessibility/AccessibilityPrefs.h"
#include "platform/x11/Compositor.h"
#include "windows/card/CardShadow.h"
#include "windows/card/PopupCard.h"
#include "windows/quicktranslate/QuickTranslateView.h"
#include "windows/quicktranslate/QuickTranslateWindow.h"

#include <QDir>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// The backdrop fills the screen in one known colour. The shadow checks read its blue channel,
// whose 200 leaves much room for darkening.
const QColor kBackdrop(40, 110, 200);
const QRectF kTrayIcon(1200, 0, 24, 24);

// Compares channel by channel, with the limit included: by default a red of 36 to 44 matches the
// backdrop's 40. One channel too far off is enough for a mismatch.
bool near(QRgb a, QColor b, int tolerance = 4)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance
        && std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// Gives a pixel as #rrggbb for the failure messages.
QString colourName(QRgb pixel)
{
    return QColor(pixel).name();
}

// What xprop reads of one property of the window, e.g. "_NET_WM_DESKTOP(CARDINAL) = 4294967295".
QString windowProperty(WId window, const char *name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QString::fromLatin1(name)});
    if (!xprop.waitForFinished(10000))
        return QStringLiteral("<xprop did not answer>");
    return QString::fromUtf8(xprop.readAllStandardOutput()).trimmed();
}

void removeWindowProperty(WId window, const char *name)
{
    QProcess::execute(QStringLiteral("xprop"),
                      {QStringLiteral("-id"), QString::number(window), QStringLiteral("-remove"), QString::fromLatin1(name)});
}

// On every workspace: sticky and on the desktop 0xFFFFFFFF, as a window manager reads it at the mapping.
void expectOnAllDesktops(const QWidget &window)
{
    EXPECT_EQ(windowProperty(window.winId(), "_NET_WM_DESKTOP"), QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 4294967295"));
    EXPECT_TRUE(windowProperty(window.winId(), "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_STICKY")))
        << qPrintable(windowProperty(window.winId(), "_NET_WM_STATE"));
}

// Window 0 is the root window, so this takes the screen as the X server shows it, with other
// windows and the compositor's work. The fixed format makes pixel reads uniform.
QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// The backdrop under the shadow: darkened a little with a compositor, never to black; untouched without one.
bool besideTheCard(QRgb pixel, bool withCompositor)
{
    // With a compositor a blue of 101 to 204 passes. The upper end lets a pixel pass that the
    // shadow hardly touches, so this alone does not prove a shadow.
    return withCompositor ? qBlue(pixel) > 100 && qBlue(pixel) <= kBackdrop.blue() + 4 : near(pixel, kBackdrop);
}

// Covers the screen with the backdrop, opens a panel over it and judges the look from screenshots.
// open() waits for the pixels to appear and not just for the window, because a screenshot taken
// too early would show the bare backdrop. expectCardLook() then compares places and colours for
// the given compositor state, which each test sets up before it opens the panel.
class QuickPanelOnX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also skips the test body, but TearDown still runs.
        if (!testsupport::inDesktopSession())
            GTEST_SKIP() << "needs the private desktop session";
        // Taken before any window is shown, as other tests on this screen would disturb both the
        // pixels and the pointer.
        m_inputLock = std::make_unique<DesktopInputLock>();
        // The overrides fix the look whatever the desktop prefers. TearDown clears them again.
        AccessibilityPrefs::setReduceMotionOverride(true);
        AccessibilityPrefs::setReduceTransparencyOverride(false);
        AppSettings &settings = AppSettings::shared();
        settings.setPopupFontSize(13);
        settings.setPopupFontName(QStringLiteral("system"));
        settings.setSourceLanguageCode(QStringLiteral("en"));
        settings.setTargetLanguageCode(QStringLiteral("es"));
        settings.setAutoCopyToClipboard(false);
        testsupport::clearAppLanguage();

        m_backdrop.setAutoFillBackground(true);
        QPalette palette;
        palette.setColor(QPalette::Window, kBackdrop);
        m_backdrop.setPalette(palette);
        m_backdrop.setGeometry(QGuiApplication::primaryScreen()->geometry());
        m_backdrop.show();
        ASSERT_TRUE(testsupport::waitFor([&] { return m_backdrop.windowHandle()->isExposed(); }));
        // An exposed window may not be painted yet, so the test also waits for the colour itself
        // to reach the screen.
        ASSERT_TRUE(testsupport::waitFor([&] { return near(grabScreen().pixel(20, 20), kBackdrop); }));
    }
    void TearDown() override
    {
        AccessibilityPrefs::clearOverrides();
        testsupport::clearAppLanguage();
    }

    // The caller owns the panel, but its engine service adds to this fixture's list, so the panel
    // must go before the fixture. There is no history manager here, and signals and copies are
    // dropped, since only the look and the presses matter.
    std::unique_ptr<QuickTranslateWindow> makePanel()
    {
        QuickTranslateServices services;
        services.makeEngine = [this](const QString &) {
            m_engines.push_back(std::make_shared<FakeTranslationProvider>());
            return m_engines.back();
        };
        services.makeRecognizer = [] { return std::make_shared<FakeOCRProvider>(); };
        services.historyManager = [] { return nullptr; };
        services.sendSignal = [](const QString &, const QMap<QString, QString> &) {};
        services.copyToClipboard = [](const QString &) {};
        services.trayIconFrame = [] { return std::optional<QRectF>(kTrayIcon); };
        return std::make_unique<QuickTranslateWindow>(services);
    }

    // Opens the panel and waits until its card shows on the screen.
    void open(QuickTranslateWindow &panel)
    {
        panel.openQuickTranslate();
        // The window handle is null until the native window has been created, so it is tested
        // first.
        ASSERT_TRUE(testsupport::waitFor([&] { return panel.windowHandle() && panel.windowHandle()->isExposed(); }));
        const QRect card = panel.cardFrame().toRect();
        const QPoint inside(card.right() - 30, card.bottom() - 8); // the footer's empty end
        // The card counts as shown once a channel at this point differs from the backdrop by more
        // than 30.
        ASSERT_TRUE(testsupport::waitFor([&] { return !near(grabScreen().pixel(inside), kBackdrop, 30); }));
        testsupport::processEvents();
    }

    // The card's place, its rounded corners and the room around it, as a screenshot shows them.
    void expectCardLook(const QuickTranslateWindow &panel, const QImage &shot, bool withCompositor)
    {
        const QRect card = panel.cardFrame().toRect();
        EXPECT_EQ(card.size(), QSize(400, 320));
        // The icon's centre is at 1212, so the card's left edge belongs at 1012.
        EXPECT_EQ(card.left(), qRound(kTrayIcon.center().x()) - 200) << "the card, not its window, under the icon";
        EXPECT_EQ(card.top(), QGuiApplication::primaryScreen()->availableGeometry().top() + 8);
        // Without a compositor the window is exactly the card. With one it is larger by the
        // shadow's margins.
        EXPECT_EQ(panel.geometry(), card.marginsAdded(withCompositor ? CardShadow::margins() : QMargins()));

        const QColor cardColour = panel.hostingView()->card()->palette().color(QPalette::Window);
        const QPoint inside(card.right() - 30, card.bottom() - 8);
        EXPECT_TRUE(near(shot.pixel(inside), cardColour, 30)) << "card: " << qPrintable(colourName(shot.pixel(inside)));
        // The corner pixel of the card's rectangle lies outside the rounded corner, so the
        // backdrop must show there. The tolerance of 40 leaves room for smoothing and a light
        // shadow.
        EXPECT_TRUE(near(shot.pixel(card.topLeft()), kBackdrop, 40))
            << "top corner: " << qPrintable(colourName(shot.pixel(card.topLeft())));
        EXPECT_TRUE(near(shot.pixel(card.topRight()), kBackdrop, 40))
            << "top corner: " << qPrintable(colourName(shot.pixel(card.topRight())));
        // The shadow reaches further below the card than above it, so the bottom corners are
        // checked against the range for shaded backdrop.
        EXPECT_TRUE(besideTheCard(shot.pixel(card.bottomLeft()), withCompositor))
            << "bottom corner: " << qPrintable(colourName(shot.pixel(card.bottomLeft())));
        EXPECT_TRUE(besideTheCard(shot.pixel(card.bottomRight()), withCompositor))
            << "bottom corner: " << qPrintable(colourName(shot.pixel(card.bottomRight())));
        // Six pixels to the left is still within the shadow's margin of 12.
        const QPoint beside(card.left() - 6, card.center().y());
        EXPECT_TRUE(besideTheCard(shot.pixel(beside), withCompositor))
            << "beside: " << qPrintable(colourName(shot.pixel(beside)));

        // The shadow lies outside the card: darker backdrop just below it with a compositor, none without.
        const QRgb below = shot.pixel(card.center().x(), card.bottom() + 4);
        if (withCompositor) {
            // Together with the next check this asks for a blue of 101 to 189: clearly darker than
            // the backdrop, but not black.
            EXPECT_LT(qBlue(below), kBackdrop.blue() - 10) << "shadow: " << qPrintable(colourName(below));
            EXPECT_GT(qBlue(below), 100) << "a shadow, not a black strip: " << qPrintable(colourName(below));
        } else {
            EXPECT_TRUE(near(below, kBackdrop)) << "no shadow without a compositor: " << qPrintable(colourName(below));
        }
    }

    // Declared first and so released last, after the backdrop has left the screen.
    std::unique_ptr<DesktopInputLock> m_inputLock; // the pointer and the screen are ours alone meanwhile
    QWidget m_backdrop;
    // The newest engine belongs to the panel made last, so tests reach it through back().
    std::vector<std::shared_ptr<FakeTranslationProvider>> m_engines;
};

// The parameter tells whether a compositor runs during the test.
class QuickPanelCardLook : public QuickPanelOnX11, public ::testing::WithParamInterface<bool> {};

} // namespace

// Runs the look check with a finished translation in each language, and then clicks with the real
// pointer below and on the card of a fresh panel.
TEST_P(QuickPanelCardLook, ShadowOutsideTheCardInBothLanguagesAndPressesBesideItPassThrough)
{
    const bool withCompositor = GetParam();
    // Declared before the panels, so it keeps running until they are gone. It is started only for
    // the variant that needs it.
    CompositorProcess compositor;
    if (withCompositor && !compositor.start())
        GTEST_SKIP() << "xcompmgr is not available";
    const QString shots = QStringLiteral(QUILLORA_BINARY_DIR) + QStringLiteral("/shots");
    // If the folder cannot be made, only the saved pictures are lost. The checks use the
    // screenshot in memory.
    const bool keepShots = QDir().mkpath(shots);

    const struct {
        const char *language;
        const char *translation;
    } cases[] = {
        {"en", "Buenas noches. ¿Nos vemos mañana en la estación?"},
        {"ko", "안녕히 주무세요. 내일 역에서 만날까요?"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language);
        testsupport::setAppLanguage(QString::fromLatin1(c.language));
        std::unique_ptr<QuickTranslateWindow> panel = makePanel();
        open(*panel);
        ASSERT_TRUE(panel->hostingView());
        QTest::keyClicks(panel->hostingView()->editor(), QStringLiteral("Good night. See you tomorrow at the station?"));
        QTest::keyClick(panel->hostingView()->editor(), Qt::Key_Return);
        ASSERT_FALSE(m_engines.empty());
        ASSERT_TRUE(testsupport::waitFor([&] { return m_engines.back()->calls.size() == 1; }));
        // The translations contain letters beyond Latin-1, so they are read as UTF-8.
        m_engines.back()->calls[0].promise.resolve(QString::fromUtf8(c.translation));
        ASSERT_TRUE(testsupport::waitFor([&] { return panel->coordinator()->state().isCompleted(); }));
        // The condition is never true, so this is a plain wait of 200 ms with the events running.
        testsupport::waitFor([] { return false; }, 200); // the result painted

        const QImage shot = grabScreen();
        // The picture takes in 30 pixels around the window to show the shadow against the
        // backdrop, cut off where the screen ends.
        if (keepShots)
            shot.copy(panel->geometry().adjusted(-30, -30, 30, 30).intersected(shot.rect()))
                .save(shots + QStringLiteral("/quick-translate-%1-compositor-%2.png")
                                  .arg(withCompositor ? QStringLiteral("with") : QStringLiteral("without"),
                                       QLatin1String(c.language)));
        expectCardLook(*panel, shot, withCompositor);
    }

    // A press just below the card, in the shadow's room, reaches the window beneath; one on the card does not.
    testsupport::clearAppLanguage();
    std::unique_ptr<QuickTranslateWindow> panel = makePanel();
    open(*panel);
    const QRect card = panel->cardFrame().toRect();
    int pressedBeneath = 0;
    // Counts the presses that reach the backdrop. It returns false, so the events still go on to
    // the backdrop as usual.
    struct Filter : QObject {
        int *count;
        explicit Filter(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::MouseButtonPress)
                ++*count;
            return false;
        }
    } filter(&pressedBeneath);
    m_backdrop.installEventFilter(&filter);
    // The click comes from outside the program, so the X server picks the window under the
    // pointer. A QTest click would go straight to a chosen widget and prove nothing. The call
    // waits for xdotool and succeeds on exit code 0.
    const auto click = [](QPoint at) {
        return QProcess::execute(QStringLiteral("xdotool"),
                                 {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                  QStringLiteral("click"), QStringLiteral("1")})
            == 0;
    };
    const QPoint inShadow(card.center().x(), card.bottom() + 6);
    if (withCompositor) {
        // Confirms that the point is inside the panel's own window. Otherwise the press would
        // reach the backdrop even if the window took presses in its shadow.
        ASSERT_TRUE(panel->geometry().contains(inShadow));
    }
    ASSERT_TRUE(click(inShadow));
    EXPECT_TRUE(testsupport::waitFor([&] { return pressedBeneath > 0; })) << "the shadow's room took the press";
    // Starts the count again, so that only the press on the card is judged.
    pressedBeneath = 0;
    ASSERT_TRUE(click(QPoint(card.right() - 30, card.bottom() - 8)));
    // Nothing signals that a press did not arrive, so the full 300 ms pass before the count is
    // read.
    testsupport::waitFor([] { return false; }, 300);
    EXPECT_EQ(pressedBeneath, 0) << "a press on the card went through it";
    m_backdrop.removeEventFilter(&filter);
}

INSTANTIATE_TEST_SUITE_P(Compositing, QuickPanelCardLook, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             // These become the ends of the test names, where gtest accepts only
                             // letters, digits and underscores.
                             return info.param ? std::string("WithCompositor") : std::string("WithoutCompositor");
                         });

// The panel is on every workspace at each opening, also after a window manager dropped the properties when it
// was hidden (as EWMH has it for a withdrawn window) and with a new native window after a compositor change.
TEST_F(QuickPanelOnX11, EveryOpeningIsOnEveryWorkspace)
{
    std::unique_ptr<QuickTranslateWindow> panel = makePanel();
    open(*panel);
    {
        SCOPED_TRACE("first opening");
        expectOnAllDesktops(*panel);
    }
    panel->dismissQuickTranslate();
    removeWindowProperty(panel->winId(), "_NET_WM_DESKTOP");
    removeWindowProperty(panel->winId(), "_NET_WM_STATE");
    ASSERT_EQ(windowProperty(panel->winId(), "_NET_WM_DESKTOP"), QStringLiteral("_NET_WM_DESKTOP:  not found."));
    open(*panel);
    {
        SCOPED_TRACE("opened again");
        expectOnAllDesktops(*panel);
    }
    panel->close();
    testsupport::processEvents();
    CompositorProcess compositor;
    if (!compositor.start())
        return; // the new native window of a compositor change is checked where xcompmgr is available
    open(*panel);
    SCOPED_TRACE("a new native window for the compositor");
    expectOnAllDesktops(*panel);
}

// The panel is made once and kept: a compositor that starts or stops between two openings must neither leave
// it without its shadow nor give it black strips where the shadow's room was.
TEST_F(QuickPanelOnX11, EachOpeningFollowsTheCompositorOfThatMoment)
{
    if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
        GTEST_SKIP() << "xcompmgr is not available";
    // The first opening has to happen without a compositor, so one that is already running would
    // spoil the sequence.
    ASSERT_FALSE(Compositor::isRunning());
    std::unique_ptr<QuickTranslateWindow> panel = makePanel();
    open(*panel);
    expectCardLook(*panel, grabScreen(), false);
    panel->dismissQuickTranslate();

    // Held by a pointer so that it can be stopped in the middle of the test.
    auto compositor = std::make_unique<CompositorProcess>();
    ASSERT_TRUE(compositor->start());
    open(*panel);
    {
        // The block ends this note before the next opening, so a later failure is not reported
        // under it.
        SCOPED_TRACE("compositor started");
        expectCardLook(*panel, grabScreen(), true);
    }
    // Closed by the window manager this time: the content stays for the next opening.
    panel->close();
    testsupport::processEvents();

    compositor.reset();
    // Makes sure the compositor has really gone, since the panel looks for it when it opens.
    ASSERT_FALSE(Compositor::isRunning());
    open(*panel);
    SCOPED_TRACE("compositor stopped");
    expectCardLook(*panel, grabScreen(), false);
}
