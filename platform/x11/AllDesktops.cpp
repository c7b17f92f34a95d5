#include "platform/x11/AllDesktops.h"

#include "platform/x11/XcbAtoms.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr quint32 kAllDesktops = 0xFFFFFFFF;
constexpr quint32 kStateAdd = 1;
constexpr quint32 kSourceApplication = 1;

void askWindowManager(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window, xcb_atom_t type,
                      const quint32 (&data)[5])
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof(event));
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    for (int i = 0; i < 5; ++i)
        event.data.data32[i] = data[i];
    xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}

// The atoms of the window's _NET_WM_STATE, empty when it has none.
std::vector<xcb_atom_t> stateOf(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t netWmState)
{
    std::vector<xcb_atom_t> atoms;
    xcb_get_property_reply_t *reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, netWmState, XCB_ATOM_ATOM, 0, 1024), nullptr);
    if (reply && reply->type == XCB_ATOM_ATOM && reply->format == 32) {
        const auto *values = static_cast<const xcb_atom_t *>(xcb_get_property_value(reply));
        atoms.assign(values, values + xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t)));
    }
    std::free(reply);
    return atoms;
}

} // namespace

void AllDesktops::join(QWidget *window)
{
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb") || !window->windowHandle()
        || !window->windowHandle()->handle())
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_atom_t netWmDesktop = XcbAtoms::intern(connection, "_NET_WM_DESKTOP");
    const xcb_atom_t netWmState = XcbAtoms::intern(connection, "_NET_WM_STATE");
    const xcb_atom_t sticky = XcbAtoms::intern(connection, "_NET_WM_STATE_STICKY");
    if (netWmDesktop == XCB_ATOM_NONE || netWmState == XCB_ATOM_NONE || sticky == XCB_ATOM_NONE)
        return;

    if (window->isVisible()) {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        askWindowManager(connection, root, id, netWmDesktop, {kAllDesktops, kSourceApplication, 0, 0, 0});
        askWindowManager(connection, root, id, netWmState, {kStateAdd, sticky, 0, kSourceApplication, 0});
    } else {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netWmDesktop, XCB_ATOM_CARDINAL, 32, 1,
                            &kAllDesktops);
        std::vector<xcb_atom_t> state = stateOf(connection, id, netWmState);
        if (std::find(state.begin(), state.end(), sticky) == state.end()) {
            state.push_back(sticky);
            xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, netWmState, XCB_ATOM_ATOM, 32,
                                uint32_t(state.size()), state.data());
        }
    }
    xcb_flush(connection);
}
