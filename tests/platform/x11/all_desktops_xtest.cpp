// A window on every workspace, on a real X server without a window manager: before it is mapped its own
// properties say so and survive Qt's mapping; once mapped, the window manager is asked with the EWMH client
// messages (read here by a second client listening on the root window, as a window manager would).
#include "platform/x11/AllDesktops.h"
#include "platform/x11/WindowLevels.h"

#include "TestSupport.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// Our own connection, so that nothing depends on what Qt's connection caches.
class Client {
public:
    Client() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~Client() { xcb_disconnect(m_connection); }
    bool ok() const { return m_connection && !xcb_connection_has_error(m_connection); }
    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root; }

    xcb_atom_t atom(const char *name) const
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }

    std::vector<quint32> property(xcb_window_t window, const char *name, xcb_atom_t type) const
    {
        std::vector<quint32> values;
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, atom(name), type, 0, 1024), nullptr);
        if (reply && reply->format == 32 && reply->type == type) {
            const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
            values.assign(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    void listenOnRoot()
    {
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, root(), XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }

    // The client messages about `window` that reached the root, waiting a few seconds for `wanted` of them.
    std::vector<xcb_client_message_event_t> messages(xcb_window_t window, size_t wanted)
    {
        std::vector<xcb_client_message_event_t> out;
        testsupport::waitFor([&] {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                    const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                    if (message->window == window)
                        out.push_back(*message);
                }
                std::free(event);
            }
            return out.size() >= wanted;
        });
        return out;
    }

private:
    xcb_connection_t *m_connection;
};

bool contains(const std::vector<quint32> &values, quint32 value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

TEST(AllDesktopsOnX11, AnUnmappedWindowSaysItAndQtsMappingKeepsIt)
{
    if (!testsupport::inDesktopSession())
        GTEST_SKIP() << "needs the private desktop session";
    Client client;
    ASSERT_TRUE(client.ok());
    QWidget window;
    WindowLevels::apply(&window, WindowLevels::Level::Floating);
    window.setGeometry(100, 100, 200, 150);
    window.winId(); // the native window, not yet mapped
    const xcb_window_t id = xcb_window_t(window.winId());
    AllDesktops::join(&window);
    EXPECT_EQ(client.property(id, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL), std::vector<quint32>{0xFFFFFFFF});
    EXPECT_EQ(client.property(id, "_NET_WM_STATE", XCB_ATOM_ATOM), std::vector<quint32>{client.atom("_NET_WM_STATE_STICKY")});

    // Joining twice adds nothing twice.
    AllDesktops::join(&window);
    EXPECT_EQ(client.property(id, "_NET_WM_STATE", XCB_ATOM_ATOM).size(), 1u);

    window.show();
    ASSERT_TRUE(testsupport::waitFor([&] { return window.windowHandle()->isExposed(); }));
    const std::vector<quint32> state = client.property(id, "_NET_WM_STATE", XCB_ATOM_ATOM);
    EXPECT_TRUE(contains(state, client.atom("_NET_WM_STATE_STICKY"))) << "Qt's own states replaced ours";
    EXPECT_TRUE(contains(state, client.atom("_NET_WM_STATE_ABOVE"))) << "ours replaced Qt's own states";
    EXPECT_EQ(client.property(id, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL), std::vector<quint32>{0xFFFFFFFF});
}

TEST(AllDesktopsOnX11, AMappedWindowAsksTheWindowManager)
{
    if (!testsupport::inDesktopSession())
        GTEST_SKIP() << "needs the private desktop session";
    Client wm;
    ASSERT_TRUE(wm.ok());
    wm.listenOnRoot();
    QWidget window;
    window.setGeometry(100, 100, 200, 150);
    window.show();
    ASSERT_TRUE(testsupport::waitFor([&] { return window.windowHandle()->isExposed(); }));
    const xcb_window_t id = xcb_window_t(window.winId());
    AllDesktops::join(&window);

    std::vector<xcb_client_message_event_t> desktop;
    std::vector<xcb_client_message_event_t> state;
    for (const xcb_client_message_event_t &message : wm.messages(id, 2)) {
        if (message.type == wm.atom("_NET_WM_DESKTOP"))
            desktop.push_back(message);
        else if (message.type == wm.atom("_NET_WM_STATE"))
            state.push_back(message);
    }
    ASSERT_EQ(desktop.size(), 1u);
    EXPECT_EQ(desktop[0].format, 32);
    EXPECT_EQ(desktop[0].data.data32[0], 0xFFFFFFFFu) << "all desktops";
    EXPECT_EQ(desktop[0].data.data32[1], 1u) << "asked by an application";
    ASSERT_EQ(state.size(), 1u);
    EXPECT_EQ(state[0].data.data32[0], 1u) << "add";
    EXPECT_EQ(state[0].data.data32[1], wm.atom("_NET_WM_STATE_STICKY"));
    EXPECT_EQ(state[0].data.data32[2], 0u);
    EXPECT_EQ(state[0].data.data32[3], 1u) << "asked by an application";
}
