// The helper that sends the program's normal windows back, on a real X server (no window manager: the X
// server's own stacking order is what is checked).
#include "platform/x11/WindowLevels.h"

#include "DesktopInputLock.h"
#include "TestSupport.h"

#include <QWidget>
#include <QWindow>

#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The position of each window in the X server's stacking order, bottom first.
int stackPosition(const QWidget &window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11->connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr);
    int position = -1;
    if (tree) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            if (children[i] == xcb_window_t(window.winId()))
                position = i;
        }
        std::free(tree);
    }
    return position;
}

void showAt(QWidget &window, int x)
{
    window.setGeometry(x, 100, 200, 150);
    window.show();
    testsupport::waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
}

} // namespace

TEST(WindowLevelsOnX11, NormalWindowsGoBackFloatingAndTransparentOnesStay)
{
    if (!testsupport::inDesktopSession())
        GTEST_SKIP() << "needs the private desktop session";
    const DesktopInputLock input;
    ASSERT_TRUE(input.isLocked());
    QWidget floating;
    WindowLevels::apply(&floating, WindowLevels::Level::Floating);
    showAt(floating, 50);
    QWidget transparent;
    showAt(transparent, 100);
    transparent.setWindowOpacity(0.0);
    QWidget settings;
    showAt(settings, 150);
    settings.raise();
    transparent.raise();
    testsupport::processEvents();
    ASSERT_GT(stackPosition(settings), stackPosition(floating));
    const int transparentBefore = stackPosition(transparent);

    WindowLevels::sendNormalWindowsBack();
    testsupport::processEvents();
    EXPECT_LT(stackPosition(settings), stackPosition(floating)) << "the normal window went back";
    EXPECT_GT(stackPosition(transparent), stackPosition(settings)) << "the transparent window kept its place";
    EXPECT_GE(stackPosition(transparent), transparentBefore - 1);
}

TEST(WindowLevelsOnX11, NormalWindowsKeepTheirOrderAmongThemselves)
{
    if (!testsupport::inDesktopSession())
        GTEST_SKIP() << "needs the private desktop session";
    const DesktopInputLock input;
    ASSERT_TRUE(input.isLocked());
    QWidget other; // stands for another program's window above ours
    WindowLevels::apply(&other, WindowLevels::Level::Floating);
    // Made in one order, stacked in another: the history window above the settings window above the about one.
    QWidget history, about, settings;
    showAt(history, 60);
    showAt(about, 120);
    showAt(settings, 180);
    showAt(other, 240);
    about.raise();
    settings.raise();
    history.raise();
    other.raise();
    testsupport::processEvents();
    ASSERT_LT(stackPosition(about), stackPosition(settings));
    ASSERT_LT(stackPosition(settings), stackPosition(history));

    WindowLevels::sendNormalWindowsBack();
    testsupport::processEvents();
    EXPECT_LT(stackPosition(about), stackPosition(settings)) << "the order among our windows changed";
    EXPECT_LT(stackPosition(settings), stackPosition(history)) << "the order among our windows changed";
    EXPECT_LT(stackPosition(history), stackPosition(other)) << "and all of them went back";
}
