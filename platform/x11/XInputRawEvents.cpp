#include "platform/x11/XInputRawEvents.h"

#include "platform/log/Log.h"
#include "platform/x11/X11Windows.h"

#include <QSet>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xinput.h>

#include <cstdlib>

struct XInputRawEvents::Impl {
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    quint8 opcode = 0;
    // Starts empty, so a key that was already down when the events were selected is missing until
    // a press of it arrives.
    QSet<quint32> held;
    // Modifier bit (0..7) of each modifier key code, from the server's modifier mapping.
    QHash<quint32, int> modifierOf;
    // Both are rows of the modifier mapping, not masks: 3 is Mod1 and 6 is Mod4. They stand as
    // long as no mapping could be read.
    int altBit = 3;
    int superBit = 6;

    ~Impl()
    {
        if (connection)
            xcb_disconnect(connection);
    }

    void readModifierMapping()
    {
        // Cleared before the request, so a failed reply leaves no modifier known and heldModifiers
        // then reports none.
        modifierOf.clear();
        xcb_get_modifier_mapping_reply_t *reply =
            xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
        if (!reply)
            return;
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply);
        const int per = reply->keycodes_per_modifier;
        // The reply is one flat table of eight rows in the order Shift, Lock, Control, Mod1 to
        // Mod5, padded with zeros. With four codes per modifier, Mod1 has entries 12 to 15.
        for (int mod = 0; mod < 8; ++mod) {
            for (int i = 0; i < per; ++i) {
                if (codes[mod * per + i])
                    modifierOf.insert(codes[mod * per + i], mod);
            }
        }
        std::free(reply);
        xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(connection);
        // Takes the first key code that gives the symbol and also acts as a modifier; a symbol on
        // no modifier key keeps the fallback.
        auto bitOf = [&](quint32 sym, int fallback) {
            xcb_keycode_t *list = xcb_key_symbols_get_keycode(symbols, sym);
            int bit = fallback;
            for (xcb_keycode_t *c = list; c && *c != XCB_NO_SYMBOL; ++c) {
                if (modifierOf.contains(*c)) {
                    bit = modifierOf.value(*c);
                    break;
                }
            }
            std::free(list);
            return bit;
        };
        altBit = bitOf(0xffe9, 3);   // Alt_L, else Mod1
        superBit = bitOf(0xffeb, 6); // Super_L, else Mod4
        xcb_key_symbols_free(symbols);
    }
};

XInputRawEvents::XInputRawEvents(int kinds, QObject *parent) : QObject(parent), d(std::make_unique<Impl>())
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen);
    // xcb_connect returns an object even when it fails, and that object still has to be
    // disconnected to be freed.
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        qCWarning(lcShortcuts) << "Desktop input monitor unavailable: cannot connect to the X server";
        return;
    }
    const xcb_query_extension_reply_t *extension = xcb_get_extension_data(connection, &xcb_input_id);
    xcb_input_xi_query_version_reply_t *version =
        extension && extension->present
            ? xcb_input_xi_query_version_reply(connection, xcb_input_xi_query_version(connection, 2, 2), nullptr)
            : nullptr;
    // A server that answers 2.0 is turned away, while 2.1 is enough although 2.2 was asked for.
    if (!version || (version->major_version == 2 && version->minor_version < 1)) {
        std::free(version);
        xcb_disconnect(connection);
        qCWarning(lcShortcuts) << "Desktop input monitor unavailable: the X server lacks XInput 2.1";
        return;
    }
    std::free(version);
    // From here on Impl's destructor closes the connection; the failures above had to do it
    // themselves.
    d->connection = connection;
    d->opcode = extension->major_opcode;
    d->root = X11Windows::rootOf(connection, screen);
    d->readModifierMapping();

    // The request reads the mask words straight after the header, so both sit in one struct;
    // mask_len counts 32-bit words.
    struct {
        xcb_input_event_mask_t head;
        quint32 bits;
    } mask{};
    mask.head.deviceid = XCB_INPUT_DEVICE_ALL_MASTER;
    mask.head.mask_len = 1;
    if (kinds & Keys)
        mask.bits |= XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE;
    if (kinds & Buttons)
        mask.bits |= XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS;
    xcb_input_xi_select_events(connection, d->root, 1, &mask.head);
    xcb_flush(connection);

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XInputRawEvents::readEvents);
    // The replies awaited above may have pulled events into xcb's queue, where the socket notifier
    // does not see them. Queueing the call also lets the caller connect to the signals first.
    QMetaObject::invokeMethod(this, &XInputRawEvents::readEvents, Qt::QueuedConnection);
}

// Defined here because Impl is incomplete in the header and unique_ptr needs the full type to
// delete it.
XInputRawEvents::~XInputRawEvents() = default;

bool XInputRawEvents::isConnected() const
{
    return d->connection != nullptr;
}

xcb_connection_t *XInputRawEvents::connection() const
{
    return d->connection;
}

quint32 XInputRawEvents::root() const
{
    return d->root;
}

// Looks up the row of each held key, -1 for a key that is no modifier. Left and right Shift both
// sit in row 0 and give one Shift, which lasts until both are up.
Qt::KeyboardModifiers XInputRawEvents::heldModifiers() const
{
    Qt::KeyboardModifiers out;
    for (quint32 code : std::as_const(d->held)) {
        const int bit = d->modifierOf.value(code, -1);
        if (bit == 0)
            out |= Qt::ShiftModifier;
        else if (bit == 2)
            out |= Qt::ControlModifier;
        else if (bit >= 0 && bit == d->altBit)
            out |= Qt::AltModifier;
        else if (bit >= 0 && bit == d->superBit)
            out |= Qt::MetaModifier;
    }
    return out;
}

void XInputRawEvents::readEvents()
{
    if (!d->connection)
        return;
    if (xcb_connection_has_error(d->connection)) {
        m_notifier->setEnabled(false);
        qCWarning(lcShortcuts) << "Desktop input monitor stopped: the X connection broke";
        return;
    }
    while (xcb_generic_event_t *event = xcb_poll_for_event(d->connection)) {
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_GE_GENERIC) {
            auto *ge = reinterpret_cast<xcb_ge_generic_event_t *>(event);
            if (ge->extension == d->opcode) {
                if (ge->event_type == XCB_INPUT_RAW_KEY_PRESS) {
                    auto *raw = reinterpret_cast<xcb_input_raw_key_press_event_t *>(event);
                    // Held modifiers are those before this key went down.
                    Q_EMIT keyPressed(raw->detail, raw->time);
                    d->held.insert(raw->detail);
                } else if (ge->event_type == XCB_INPUT_RAW_KEY_RELEASE) {
                    auto *raw = reinterpret_cast<xcb_input_raw_key_release_event_t *>(event);
                    d->held.remove(raw->detail);
                    Q_EMIT keyReleased(raw->detail);
                } else if (ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
                    auto *raw = reinterpret_cast<xcb_input_raw_button_press_event_t *>(event);
                    Q_EMIT buttonPressed(int(raw->detail));
                }
            }
        } else if (type == XCB_MAPPING_NOTIFY) {
            d->readModifierMapping();
        }
        std::free(event);
    }
}
