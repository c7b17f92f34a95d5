// The result popup on a real X server: the card look in a screenshot (saved in the build folder), with and
// without a compositor, and the program's own animated frame changes, whose move notices X11 delivers late,
// told apart from a real drag by the pointer.
#include "core/settings/AppSettings.h"
#include "platform/accessibility/AccessibilityPrefs.h"
#include "platform/monitors/GlobalClickMonitor.h"
#include "platform/screens/Screens.h"
#include "platform/x11/Compositor.h"
#include "windows/card/PopupCard.h"
#include "windows/popup/PopupGeometry.h"
#include "windows/popup/TranslationPopupView.h"
#include "windows/popup/TranslationPopupWindow.h"

#include "CompositorProcess.h"
#include "DesktopInputLock.h"
#include "TestSupport.h"

#include "core/engines/TranslationError.h"

#include <QAbstractNativeEventFilter>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QTextEdit>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

namespace {

// The known colour behind the popup, from which the tests work out blended pixels. Blue is its
// strongest channel, which leaves the most room to measure how far a shadow darkens it.
const QColor kBackdrop(40, 110, 200);

// Blocks until the tool has exited, and returns false if it is missing, crashes or reports an
// error. The X events it caused may still be waiting for this program's event loop, so callers
// wait for the effect afterwards.
bool xdotool(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}


// Compares channel by channel and ignores alpha; the limit itself still passes. With the default
// tolerance, a blue of 200 accepts 196 to 204.
bool near(QRgb a, QColor b, int tolerance = 4)
{
    return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance
        && std::abs(qBlue(a) - b.blue()) <= tolerance;
}

// Takes the whole screen, other windows included. The tests index the image with desktop
// coordinates, which fits a primary screen that starts at 0,0 and has a scale of 1.
QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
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

// The low-confidence flag adds a notice that competes with the translation for height, so this
// state also shows whether the popup's size allows for both.
TranslationState completedState()
{
    TranslationResult result;
    result.translatedText = QStringLiteral("Quillora shows the translation here, in the card beside the selection.");
    result.sourceText = QStringLiteral("Quillora muestra aquí la traducción.");
    result.lowConfidence = true;
    result.sourceLanguage = Language::fromIdentifier(QStringLiteral("es"));
    return TranslationState::completed(result);
}

// The parameter says whether a compositor runs; each test body is run once without and once with
// it.
class PopupOnX11 : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // Taken before a test moves the pointer or reads the screen. Outside the desktop session
        // the tests skip themselves, so no lock is needed and the pointer stays empty. The lock
        // goes when the fixture is destroyed, after TearDown.
        if (testsupport::inDesktopSession())
            m_inputLock = std::make_unique<DesktopInputLock>();
        // The popup's size depends on these stored settings, so they are fixed here rather than
        // taken from whatever an earlier test left.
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
    // On every workspace, as the quick-translate panel.
    EXPECT_EQ(windowProperty(popup.winId(), "_NET_WM_DESKTOP"), QStringLiteral("_NET_WM_DESKTOP(CARDINAL) = 4294967295"));
    EXPECT_TRUE(windowProperty(popup.winId(), "_NET_WM_STATE").contains(QStringLiteral("_NET_WM_STATE_STICKY")));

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
    // The opposite of the other tests: the animation has to run here, because its stream of frame
    // changes is what could be mistaken for a drag.
    AccessibilityPrefs::setReduceMotionOverride(false);
    const std::optional<ScreenRef> screen = Screens::primary();
    ASSERT_TRUE(screen);

    TranslationPopupWindow popup;
    const QRectF selection(200, 700, 300, 40); // little room below: the popup goes above, then grows
    popup.showPopup(TranslationState::recognizing(), screen, selection);
    ASSERT_TRUE(testsupport::waitFor([&] { return popup.windowHandle()->isExposed(); }));
    popup.updatePopup(completedState(), screen, selection);
    // Proves that the animation has really begun; otherwise the wait below would end at once and
    // the test would show nothing.
    ASSERT_TRUE(popup.isUpdatingPosition()) << "animating";
    ASSERT_TRUE(testsupport::waitFor([&] { return !popup.isUpdatingPosition(); }));
    // This sleep blocks the thread, so the event loop stands still while the server's last move
    // notices queue up. They are then handled in one go, after isUpdatingPosition has turned
    // false, which is the moment they could pass for a drag.
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("sleep"), QStringLiteral("0.2")});
    testsupport::processEvents(10);
    EXPECT_FALSE(popup.userDidDrag()) << "late notices of the animation counted as a drag";
    const QRectF settled = popup.frame();
    EXPECT_EQ(settled.size(), popup.computePopupSize(popup.currentState(), false));

    // A real drag by the background with the pointer.
    const QPoint grab = settled.topLeft().toPoint() + QPoint(settled.width() - 60, settled.height() - 12);
    // One command does the press, both moves and the release, so the button is not left down
    // between separate calls. The pointer ends 40 to the left and 60 up from where it started.
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(grab.x()), QString::number(grab.y()),
                         QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("mousemove"),
                         QString::number(grab.x() - 20), QString::number(grab.y() - 30), QStringLiteral("mousemove"),
                         QString::number(grab.x() - 40), QString::number(grab.y() - 60), QStringLiteral("mouseup"),
                         QStringLiteral("1")}));
    ASSERT_TRUE(testsupport::waitFor([&] { return popup.userDidDrag(); }));
    // The frame may reach its last position after the drag is first noticed, hence a second wait.
    // The popup must move by exactly the pointer's distance.
    EXPECT_TRUE(testsupport::waitFor([&] { return popup.frame().topLeft() == settled.topLeft() + QPointF(-40, -60); }))
        << popup.frame().x() << "," << popup.frame().y();
}

namespace {

// The frame a window of ours has when the X server reports it mapped, read at that moment.
class MapWatcher : public QAbstractNativeEventFilter {
public:
    // The application keeps a bare pointer to the filter, so the destructor has to take it out
    // again before the object is gone.
    explicit MapWatcher(const QWidget *window) : m_window(window) { qApp->installNativeEventFilter(this); }
    ~MapWatcher() override { qApp->removeNativeEventFilter(this); }
    std::optional<QRect> mappedAt() const { return m_mappedAt; }

    // Returns false on all paths: it only looks at the events, and Qt must still handle them.
    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        // Once a frame is recorded, later map events are ignored, so the value stays that of the
        // first mapping.
        if (type != "xcb_generic_event_t" || m_mappedAt)
            return false;
        const auto *event = static_cast<xcb_generic_event_t *>(message);
        // The top bit of the type marks events sent by another client; masking it off lets both
        // kinds match.
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY)
            return false;
        const auto *map = reinterpret_cast<const xcb_map_notify_event_t *>(event);
        // winId() would create the native window if there were none yet, so the attribute is
        // tested first to keep the watcher from changing what it observes.
        if (!m_window->testAttribute(Qt::WA_WState_Created) || map->window != xcb_window_t(m_window->winId()))
            return false;
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *c = x11->connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        auto *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, map->window), nullptr);
        // A window's own geometry is relative to its parent, which may be a window manager's
        // frame. Translating its origin to the root gives the real place on the screen.
        auto *place = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, map->window, root, 0, 0), nullptr);
        // Either reply is null if its request failed, for example because the window is already
        // gone; then nothing is recorded.
        if (geometry && place)
            m_mappedAt = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
        // xcb hands the replies over to the caller, who must free them; free accepts null, so a
        // failed request needs no separate path.
        free(geometry);
        free(place);
        return false;
    }

private:
    // Not owned, and it must outlive the watcher. The test declares the watcher after the popup,
    // so the watcher is destroyed first.
    const QWidget *m_window;
    std::optional<QRect> m_mappedAt;
};

} // namespace

TEST_P(PopupOnX11, EveryStateShowsOnlyItsCardAndItsShadowOutside)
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

    // The name labels the failure messages and also becomes part of the screenshot's file name.
    const struct {
        const char *name;
        TranslationState state;
    } cases[] = {
        {"recognizing", TranslationState::recognizing()},
        {"translating", TranslationState::translating()},
        {"failed", TranslationState::failed(QStringLiteral("No text selected"))},
        {"auto-detect-failed", TranslationState::failed(TranslationError::autoDetectMessage())},
        {"completed", completedState()},
    };
    const QString shots = QStringLiteral(QUILLORA_BINARY_DIR) + QStringLiteral("/shots");
    // If the folder cannot be made, the pictures are left out but the checks still run.
    const bool keepShots = QDir().mkpath(shots);
    for (const char *language : {"en", "ko"})
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + language);
        testsupport::setAppLanguage(QString::fromLatin1(language));
        TranslationPopupWindow popup;
        // Must be in place before showPopup, or the map event could pass unseen.
        MapWatcher watcher(&popup);
        popup.showPopup(c.state, screen, QRectF(300, 200, 400, 60));
        ASSERT_TRUE(testsupport::waitFor([&] { return popup.windowHandle()->isExposed(); }));
        ASSERT_TRUE(watcher.mappedAt());
        EXPECT_EQ(*watcher.mappedAt(), popup.geometry()) << "the window is mapped where it belongs, not moved there";

        // The frame is the space the popup reserves, while the card is what is painted in it and
        // can be shorter. The checks below compare the two to find the strips that must stay
        // clear.
        const QRect frame = popup.frame().toRect();
        const QRect card = popup.cardFrame().toRect();
        EXPECT_EQ(frame.topLeft().x(), 300);
        const QColor cardColour = popup.view()->palette().color(QPalette::Window);
        const QPoint inside(card.center().x(), card.top() + 6);
        // The wide tolerance keeps a faint shadow from counting as the card. This only waits for
        // something to appear; its colour is checked further down.
        ASSERT_TRUE(testsupport::waitFor([&] { return !near(grabScreen().pixel(inside), kBackdrop, 30); }));
        testsupport::processEvents();
        const QImage shot = grabScreen();
        if (keepShots)
            shot.copy(frame.adjusted(-30, -30, 30, 30))
                .save(shots + QStringLiteral("/popup-%1-%2-compositor-%3.png")
                                  .arg(QLatin1String(c.name), withCompositor ? QStringLiteral("with") : QStringLiteral("without"),
                                       QLatin1String(language)));

        // Above and below a card shorter than its frame, and at the card's rounded corners: the backdrop.
        if (card.top() > frame.top()) {
            EXPECT_TRUE(near(shot.pixel(frame.center().x(), frame.top()), kBackdrop, 40))
                << "strip above: " << qPrintable(QColor(shot.pixel(frame.center().x(), frame.top())).name());
        }
        // Below the card the shadow darkens the backdrop with a compositor, but never to black.
        const auto besideBelow = [&](QRgb pixel) {
            // The backdrop's blue is 200, so with a compositor 101 to 204 passes, and without one
            // each channel must be within 4 of the backdrop.
            return withCompositor ? qBlue(pixel) > 100 && qBlue(pixel) <= kBackdrop.blue() + 4 : near(pixel, kBackdrop);
        };
        if (card.bottom() < frame.bottom()) {
            EXPECT_TRUE(besideBelow(shot.pixel(frame.center().x(), frame.bottom())))
                << "strip below: " << qPrintable(QColor(shot.pixel(frame.center().x(), frame.bottom())).name());
        }
        EXPECT_TRUE(near(shot.pixel(card.topLeft()), kBackdrop, 40))
            << "corner: " << qPrintable(QColor(shot.pixel(card.topLeft())).name());
        // QRect's bottomRight is the last pixel inside the rectangle, so this point still belongs
        // to the card's bounds and is clear only because the corner is rounded.
        EXPECT_TRUE(besideBelow(shot.pixel(card.bottomRight())))
            << "bottom corner: " << qPrintable(QColor(shot.pixel(card.bottomRight())).name());
        EXPECT_TRUE(near(shot.pixel(inside), cardColour, 30)) << "card: " << qPrintable(QColor(shot.pixel(inside)).name());

        // The shadow lies outside the card: darker backdrop just below it with a compositor, none without.
        const QRgb below = shot.pixel(card.center().x(), card.bottom() + 4);
        if (withCompositor) {
            // Together the two limits allow a blue of 101 to 189: clearly darker than the
            // backdrop's 200, but far from black.
            EXPECT_LT(qBlue(below), kBackdrop.blue() - 10) << "shadow: " << qPrintable(QColor(below).name());
            EXPECT_GT(qBlue(below), 100) << "a shadow, not a black strip: " << qPrintable(QColor(below).name());
        } else {
            EXPECT_TRUE(near(below, kBackdrop)) << "no shadow without a compositor: " << qPrintable(QColor(below).name());
        }
        if (c.state.isCompleted()) {
            auto *text = popup.view()->findChild<QTextEdit *>(QStringLiteral("translatedText"));
            ASSERT_TRUE(text);
            // A scroll range of 0 means that the whole translation fits in its box.
            EXPECT_EQ(text->verticalScrollBar()->maximum(), 0) << "the low-confidence notice cut the translation";
        }
        // The next popup opens at the same selection. If this one were still on the screen, the
        // wait for the card's pixel would be met by the old card.
        popup.close();
        testsupport::processEvents();
    }
    // TearDown leaves the language alone. After an early return from an ASSERT, it stays set until
    // the next SetUp clears it.
    testsupport::clearAppLanguage();
}

TEST_P(PopupOnX11, APressBesideTheCardIsOutside)
{
    if (!testsupport::inDesktopSession())
        GTEST_SKIP() << "needs the private desktop session";
    CompositorProcess compositor;
    if (GetParam() && !compositor.start())
        GTEST_SKIP() << "xcompmgr is not available";
    AccessibilityPrefs::setReduceMotionOverride(true);
    const std::optional<ScreenRef> screen = Screens::primary();
    ASSERT_TRUE(screen);
    QWidget below;
    // Large enough to lie under the selection and the popup, so that a press passing through the
    // strip lands on this window.
    below.setGeometry(200, 100, 700, 500);
    below.show();
    ASSERT_TRUE(testsupport::waitFor([&] { return below.windowHandle()->isExposed(); }));

    TranslationPopupWindow popup;
    popup.showPopup(TranslationState::recognizing(), screen, QRectF(300, 200, 400, 60));
    ASSERT_TRUE(testsupport::waitFor([&] { return popup.windowHandle()->isExposed(); }));
    const QRect card = popup.cardFrame().toRect();
    // The recognizing card has to be shorter than its frame; otherwise there would be no strip to
    // press in.
    ASSERT_LT(card.height(), popup.frame().height());
    // In the transparent strip above the card: the press goes to the window beneath.
    const QPoint strip(card.center().x(), card.top() - 2);
    ASSERT_TRUE(popup.frame().contains(strip));
    bool pressedBelow = false;
    struct Filter : QObject {
        bool *hit;
        explicit Filter(bool *h) : hit(h) {}
        // Notes the press and returns false, so the window still receives it.
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::MouseButtonPress)
                *hit = true;
            return false;
        }
    } filter(&pressedBelow);
    below.installEventFilter(&filter);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(strip.x()), QString::number(strip.y()),
                         QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(testsupport::waitFor([&] { return pressedBelow; })) << "the strip took the press";
    EXPECT_FALSE(Screens::frameContains(popup.cardFrame(), QPointF(strip)));
    below.removeEventFilter(&filter);

    // Over the desktop itself, the click-outside monitor hears the press in the strip: it is outside the popup.
    below.hide();
    testsupport::processEvents();
    GlobalClickMonitor monitor;
    int outside = 0;
    QObject::connect(&monitor, &GlobalClickMonitor::pressedOutside, [&](Qt::MouseButton) { ++outside; });
    monitor.setActive(true);
    // The monitor is not ready as soon as it is switched on, and a press made too early would go
    // unheard.
    ASSERT_TRUE(testsupport::waitFor([&] { return monitor.isWorking(); }));
    testsupport::processEvents(5);
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(strip.x()), QString::number(strip.y()),
                         QStringLiteral("click"), QStringLiteral("1")}));
    EXPECT_TRUE(testsupport::waitFor([&] { return outside > 0; })) << "a press in the strip counted as inside";
    // Clears the press in the strip, so the count below belongs to the press on the card alone.
    outside = 0;
    const QPoint onCard = card.center();
    ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(onCard.x()), QString::number(onCard.y()),
                         QStringLiteral("click"), QStringLiteral("1")}));
    // The condition is never true, so this handles events for the full wait. A press wrongly
    // reported as outside needs that time to arrive before a count of 0 proves anything.
    testsupport::waitFor([] { return false; }, 300);
    EXPECT_EQ(outside, 0) << "a press on the card is the popup's own";
}

INSTANTIATE_TEST_SUITE_P(Compositing, PopupOnX11, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             // Test names may hold only letters, digits and underscores; these
                             // endings replace the default numbering, as in
                             // CompletedCardLook/WithCompositor.
                             return info.param ? std::string("WithCompositor") : std::string("WithoutCompositor");
                         });
