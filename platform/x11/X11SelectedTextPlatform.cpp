#include "platform/x11/X11SelectedTextPlatform.h"

#include "platform/log/Log.h"
#include "platform/selection/Clipboard.h"
#include "platform/shortcuts/KeyCombination.h"
#include "platform/x11/SyntheticKeys.h"
#include "platform/x11/X11Windows.h"
#include "platform/x11/XcbAtoms.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr quint32 kSymC = 0x63;
constexpr quint32 kSymControlL = 0xffe3;
// Stands in when the current keymap has no key for kSymControlL.
constexpr xcb_keycode_t kControlLPosition = 37;

} // namespace

struct X11SelectedTextPlatform::Impl {
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    quint32 clientMask = 0;
    xcb_atom_t netActiveWindow = XCB_ATOM_NONE;

    ~Impl()
    {
        if (connection)
            xcb_disconnect(connection);
    }

    xcb_window_t activeWindow() const
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, netActiveWindow, XCB_ATOM_WINDOW, 0, 1), nullptr);
        xcb_window_t window = 0;
        // A missing property has another type, and a short one would be read past its end. Both
        // leave window at 0, as does a stored 0, and the input focus decides instead.
        if (reply && reply->type == XCB_ATOM_WINDOW && xcb_get_property_value_length(reply) >= 4)
            window = *static_cast<xcb_window_t *>(xcb_get_property_value(reply));
        std::free(reply);
        if (window)
            return window;
        return X11Windows::focusWindow(connection, root);
    }

    xcb_atom_t clipboardAtom = XCB_ATOM_NONE;
    quint8 xfixesEvent = 0; // the first event code of XFixes; 0 without it
    // The X server's time at which the clipboard was last taken, from the XFixes events; 0 before the first one.
    quint32 clipboardTakenAt = 0;

    // Asks XFixes to tell this connection of every new owner of the clipboard.
    void watchClipboardOwner()
    {
        const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
        if (!xfixes || !xfixes->present)
            return;
        xcb_xfixes_query_version_reply_t *version = xcb_xfixes_query_version_reply(
            connection, xcb_xfixes_query_version(connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            nullptr);
        if (!version)
            return;
        std::free(version);
        xfixesEvent = xfixes->first_event;
        xcb_xfixes_select_selection_input(connection, root, clipboardAtom,
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
        xcb_flush(connection);
    }

    // Takes in the ownership events the server has sent up to now: one round trip, then whatever is queued.
    void readOwnerEvents()
    {
        if (!xfixesEvent)
            return;
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        takeQueuedEvents();
    }

    void takeQueuedEvents()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7f) == xfixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
                auto *notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t *>(event);
                // A clipboard cleared (no owner) holds no copy.
                if (notify->selection == clipboardAtom)
                    clipboardTakenAt = notify->owner ? notify->selection_timestamp : 0;
            }
            std::free(event);
        }
    }

    xcb_window_t ownerOf(xcb_atom_t selection) const
    {
        xcb_get_selection_owner_reply_t *reply =
            xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
        const xcb_window_t owner = reply ? reply->owner : 0;
        std::free(reply);
        return owner;
    }

    // Clears the bits a client chooses itself and compares the rest. With a mask of 0x1fffff,
    // 0x3a00007 and 0x3a00123 both give 0x3a00000 and match, while 0x4200007 gives 0x4200000 and
    // does not.
    bool sameClient(xcb_window_t a, xcb_window_t b) const { return (a & ~clientMask) == (b & ~clientMask); }

    // Gives nothing for a window without the property, so that the caller can go on to the parent.
    // The length of 256 counts 4-byte units, thus up to 1024 bytes.
    std::optional<WindowClass> classOf(xcb_window_t window) const
    {
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 256),
            nullptr);
        std::optional<WindowClass> out;
        if (reply && reply->type == XCB_ATOM_STRING) {
            const QByteArray raw(static_cast<const char *>(xcb_get_property_value(reply)),
                                 xcb_get_property_value_length(reply));
            // The property holds two strings, each ended by a zero byte: the instance name, then
            // the class name. value() gives an empty array for a part that is not there.
            const QList<QByteArray> parts = raw.split('\0');
            WindowClass c;
            c.instanceName = QString::fromLocal8Bit(parts.value(0));
            c.className = QString::fromLocal8Bit(parts.value(1));
            out = c;
        }
        std::free(reply);
        return out;
    }
};

X11SelectedTextPlatform::X11SelectedTextPlatform(QObject *parent) : QObject(parent), d(std::make_unique<Impl>())
{
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        connect(clipboard, &QClipboard::changed, this, [this](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard)
                ++m_changes;
        });
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    int screen = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screen);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        qCWarning(lcTextGrabber) << "X 서버에 연결할 수 없음";
        return;
    }
    d->connection = connection;
    d->root = X11Windows::rootOf(connection, screen);
    d->clientMask = xcb_get_setup(connection)->resource_id_mask;
    d->netActiveWindow = XcbAtoms::intern(connection, "_NET_ACTIVE_WINDOW");
    d->clipboardAtom = XcbAtoms::intern(connection, "CLIPBOARD");
    d->watchClipboardOwner();
    if (d->xfixesEvent) {
        // The events are also taken as they come, so that none pile up while nobody asks.
        auto *notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] { d->takeQueuedEvents(); });
    }
}

// Defined here because the unique_ptr needs the complete Impl to delete it.
X11SelectedTextPlatform::~X11SelectedTextPlatform() = default;

bool X11SelectedTextPlatform::isAvailable() const
{
    return d->connection != nullptr;
}

std::optional<WindowClass> X11SelectedTextPlatform::activeWindowClass()
{
    if (!d->connection)
        return std::nullopt;
    const xcb_window_t active = d->activeWindow();
    if (!active)
        return std::nullopt;
    // The class hint sits on the client's top-level window; the focus may be on one of its children.
    for (xcb_window_t w : X11Windows::ancestry(d->connection, active)) {
        if (auto c = d->classOf(w))
            return c;
    }
    // There is an active window but no class on it or its ancestors; nullopt is kept for having no
    // connection or no active window.
    return WindowClass{};
}

std::optional<QString> X11SelectedTextPlatform::activeWindowSelection()
{
    if (!d->connection)
        return std::nullopt;
    const xcb_window_t owner = d->ownerOf(XCB_ATOM_PRIMARY);
    const xcb_window_t active = d->activeWindow();
    if (!owner || !active)
        return std::nullopt;
    // PRIMARY stays with the program that last selected something, which need not be the one in
    // front.
    if (!d->sameClient(owner, active)) {
        qCDebug(lcTextGrabber) << "PRIMARY 선택 영역이 활성 창이 아닌 다른 프로그램의 것이라 사용하지 않음";
        return std::nullopt;
    }
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard || !clipboard->supportsSelection())
        return std::nullopt;
    return clipboard->text(QClipboard::Selection);
}

bool X11SelectedTextPlatform::sendCopyKeystroke()
{
    if (!d->connection)
        return false;
    xcb_connection_t *c = d->connection;
    // This reply is cached by xcb and belongs to the connection, so it must not be freed, unlike
    // the replies below.
    const xcb_query_extension_reply_t *xtest = xcb_get_extension_data(c, &xcb_test_id);
    if (!xtest || !xtest->present) {
        qCWarning(lcTextGrabber) << "X 서버에 XTEST 확장이 없어 Ctrl+C를 보낼 수 없음";
        return false;
    }
    xcb_key_symbols_t *symbols = xcb_key_symbols_alloc(c);
    // Takes the first keycode listed for the keysym. The list ends with XCB_NO_SYMBOL, so an empty
    // one starts with it and gives the fallback, as a null one does.
    auto keycodeOf = [&](quint32 sym, xcb_keycode_t fallback) {
        xcb_keycode_t *list = xcb_key_symbols_get_keycode(symbols, sym);
        const xcb_keycode_t code = (list && *list != XCB_NO_SYMBOL) ? *list : fallback;
        std::free(list);
        return code;
    };
    // The fallback is dereferenced even when the keymap has a key for "c", so positionOf() must
    // hold a value for Qt::Key_C.
    const xcb_keycode_t keyC = keycodeOf(kSymC, xcb_keycode_t(*KeyCombination::positionOf(Qt::Key_C)));
    const xcb_keycode_t controlL = keycodeOf(kSymControlL, kControlLPosition);
    xcb_key_symbols_free(symbols);

    xcb_query_keymap_reply_t *keymap = xcb_query_keymap_reply(c, xcb_query_keymap(c), nullptr);
    xcb_get_modifier_mapping_reply_t *mapping =
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (!keymap || !mapping) {
        std::free(keymap);
        std::free(mapping);
        return false;
    }
    // The keymap has one bit per keycode: code 37 is bit 5 of byte 4.
    auto isHeld = [&](xcb_keycode_t code) { return (keymap->keys[code / 8] >> (code % 8)) & 1; };
    const xcb_keycode_t *modifierCodes = xcb_get_modifier_mapping_keycodes(mapping);
    const int per = mapping->keycodes_per_modifier;
    // A Control key of our own that is up, also while the user holds the other: the user may let go of theirs
    // at any moment before our C arrives, and a bare C would type a "c" over the selection.
    xcb_keycode_t control = isHeld(controlL) ? xcb_keycode_t(0) : controlL;
    // The mapping is a table of eight rows with per codes each, in the order Shift, Lock, Control,
    // Mod1 to Mod5. With per 4, Control's codes are at 8 to 11. A code of 0 is an unused slot.
    for (int mod = 0; mod < 8; ++mod) {
        for (int i = 0; i < per; ++i) {
            const xcb_keycode_t code = modifierCodes[mod * per + i];
            if (!code || !isHeld(code)) {
                // Reached with control at 0 when the left Control is held: another Control key
                // that is up takes its place. If none is up, control stays 0 and the C relies on
                // the key being held.
                if (code && mod == 2 && !control)
                    control = code;
                continue;
            }
            if (mod == 1 || mod == 2) // Lock's key changes nothing here; Control stays
                continue;
            // A held Shift or Alt would otherwise turn the keystroke into another shortcut.
            xcb_test_fake_input(c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        }
    }
    std::free(keymap);
    std::free(mapping);

    if (control) {
        // Noted before the event is sent, so that the note is there when the server reports the
        // press.
        SyntheticKeys::notePress(control);
        xcb_test_fake_input(c, XCB_KEY_PRESS, control, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    SyntheticKeys::notePress(keyC);
    xcb_test_fake_input(c, XCB_KEY_PRESS, keyC, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, keyC, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // Skipped when no Control key was pressed here, so that the user's own is not let go.
    if (control)
        xcb_test_fake_input(c, XCB_KEY_RELEASE, control, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_flush(c);
    // Tells that the connection still works, not that the program has copied anything.
    return !xcb_connection_has_error(c);
}

ClipboardMark X11SelectedTextPlatform::markClipboard(quint32 pressTime)
{
    ClipboardMark mark;
    mark.notices = m_changes;
    mark.pressTime = d->xfixesEvent ? pressTime : 0;
    // The owner is compared only when no press time says which copy is awaited (a round trip to the server).
    mark.owner = d->connection && !mark.pressTime ? d->ownerOf(d->clipboardAtom) : 0;
    // The copy of the press may have come before the press reached this program.
    mark.copiedAtMark = mark.pressTime && clipboardTakenSince(mark.pressTime);
    return mark;
}

bool X11SelectedTextPlatform::clipboardTakenSince(quint32 pressTime)
{
    d->readOwnerEvents();
    // Server times are milliseconds that wrap around after 49 days: compared by their difference.
    return d->clipboardTakenAt != 0 && qint32(d->clipboardTakenAt - pressTime) >= 0;
}

bool X11SelectedTextPlatform::clipboardChangedSince(const ClipboardMark &mark)
{
    if (mark.pressTime) {
        // The copy of the press and, unless it was there before the mark, Qt's notice of a change since.
        if (!clipboardTakenSince(mark.pressTime))
            return false;
        return mark.copiedAtMark || m_changes != mark.notices;
    }
    // Qt must have taken notice too: until then its clipboard still shows the old contents, and a write of ours
    // would carry a time stamp older than the new owner's, which the X server ignores.
    if (m_changes == mark.notices)
        return false;
    if (!d->connection)
        return true;
    const xcb_window_t owner = d->ownerOf(d->clipboardAtom);
    if (owner != mark.owner)
        return true;
    const xcb_window_t active = d->activeWindow();
    return owner && active && d->sameClient(owner, active);
}

std::optional<QString> X11SelectedTextPlatform::clipboardText()
{
    return Clipboard::readPlainText();
}

ClipboardSnapshot X11SelectedTextPlatform::snapshotClipboard(qint64 sizeCap)
{
    ClipboardSnapshot snapshot;
    QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data)
        return snapshot;
    qint64 total = 0;
    const QStringList formats = data->formats();
    for (const QString &format : formats) {
        // Only real MIME types; Qt's own image stand-in is rebuilt from the image formats themselves.
        if (!format.contains(QLatin1Char('/')) || format == QLatin1String("application/x-qt-image"))
            continue;
        const QByteArray bytes = data->data(format);
        // The cap is for the sum of the formats kept, and a format that does not fit does not end
        // the loop. With a cap of 100 and sizes 60, 50 and 30, the 50 is skipped (110) and the 30
        // still kept (90).
        if (total + bytes.size() > sizeCap) {
            snapshot.skipped.append(format);
            continue;
        }
        total += bytes.size();
        snapshot.formats.append({format, bytes});
    }
    if (!snapshot.skipped.isEmpty()) {
        qCWarning(lcTextGrabber).noquote() << QStringLiteral("클립보드 크기 제한(%1바이트)을 넘는 형식은 보존하지 않음:")
                                                  .arg(sizeCap)
                                           << snapshot.skipped.join(QStringLiteral(", "));
    }
    return snapshot;
}

void X11SelectedTextPlatform::restoreClipboard(const ClipboardSnapshot &snapshot)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    // An empty snapshot is put back as an empty clipboard, so that the copied text does not stay
    // behind.
    if (snapshot.isEmpty()) {
        clipboard->clear(QClipboard::Clipboard);
        return;
    }
    auto *data = new QMimeData; // the clipboard takes it
    for (const ClipboardSnapshot::Format &f : snapshot.formats)
        data->setData(f.mimeType, f.data);
    // This makes the program itself the clipboard's owner, and the change notice it causes counts
    // in m_changes too.
    clipboard->setMimeData(data, QClipboard::Clipboard);
}
