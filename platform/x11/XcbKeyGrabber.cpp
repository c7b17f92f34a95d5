/*
 * Holds key combinations as passive grabs on the X root window and reports each one when its key
 * is released. setGrabs stores the wanted list and regrab turns it into server grabs, one per lock
 * state, keeping those granted in full. readEvents matches a press against them and remembers it
 * by key code; the release then waits on a short timer so that auto-repeat can cancel it, and
 * fireRelease emits. A keyboard mapping change refreshes the symbols first, then the modifier
 * bits, then the grabs, as each step reads the one before.
 */
#include "platform/x11/XcbKeyGrabber.h"

#include "platform/log/Log.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr quint32 kNumLockSym = 0xff7f;
constexpr quint32 kScrollLockSym = 0xff14;
constexpr quint32 kAltLSym = 0xffe9;
constexpr quint32 kAltRSym = 0xffea;
constexpr quint32 kSuperLSym = 0xffeb;
constexpr quint32 kSuperRSym = 0xffec;
// The core X error for grabbing a key and modifier set that another client already holds.
constexpr quint8 kBadAccess = 10;
// Auto-repeat sends its release and the following press together; a release stands once this long has passed
// without the press.
constexpr int kRepeatWindowMs = 15;

// The X key symbol of a key that is not found by position, or 0.
quint32 symbolOf(Qt::Key key)
{
    // The function keys run consecutively in both numberings: F5 is four past F1 and gives 0xffbe
    // + 4 = 0xffc2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return 0xffbe + quint32(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Tab: return 0xff09;
    case Qt::Key_Backspace: return 0xff08;
    case Qt::Key_Return: return 0xff0d;
    case Qt::Key_Enter: return 0xff8d;
    case Qt::Key_Insert: return 0xff63;
    case Qt::Key_Delete: return 0xffff;
    case Qt::Key_Pause: return 0xff13;
    case Qt::Key_Print: return 0xff61;
    case Qt::Key_Home: return 0xff50;
    case Qt::Key_End: return 0xff57;
    case Qt::Key_Left: return 0xff51;
    case Qt::Key_Up: return 0xff52;
    case Qt::Key_Right: return 0xff53;
    case Qt::Key_Down: return 0xff54;
    case Qt::Key_PageUp: return 0xff55;
    case Qt::Key_PageDown: return 0xff56;
    case Qt::Key_Menu: return 0xff67;
    default: return 0;
    }
}

// One grab as the server knows it, a key code with an exact modifier mask. A combination takes up
// to eight of them, and carrying it along lets an event be traced back to what was asked for.
struct Grab {
    KeyCombination combination;
    xcb_keycode_t keycode = 0;
    quint16 modifiers = 0;
    bool operator==(const Grab &o) const
    {
        return combination == o.combination && keycode == o.keycode && modifiers == o.modifiers;
    }
};

// Order counts here. It works because planned() and regrab() both walk the wanted list and then
// variants(), so an unchanged plan comes out in the same order.
bool sameGrabs(const std::vector<Grab> &a, const std::vector<Grab> &b)
{
    return a == b;
}

} // namespace

struct XcbKeyGrabber::Impl {
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
    xcb_key_symbols_t *symbols = nullptr;
    quint16 numLockMask = 0;
    quint16 scrollLockMask = 0;
    quint16 altMask = XCB_MOD_MASK_1;
    quint16 superMask = XCB_MOD_MASK_4;

    QList<KeyCombination> wanted;
    // Only combinations granted in every lock state are in here, so it can be shorter than what
    // was planned.
    std::vector<Grab> held;
    // Starts false so that the first regrab goes to the server, and turns false again on a refusal
    // so that the next regrab tries once more.
    bool refusedNone = false;

    // The combination whose press started the active grab, by key code.
    QHash<xcb_keycode_t, KeyCombination> pressed;
    // A release waiting to be told apart from auto-repeat.
    bool releasePending = false;
    xcb_keycode_t pendingKeycode = 0;
    // Server time of the waiting release; a repeat press carries the very same value.
    xcb_timestamp_t pendingTime = 0;
    KeyCombination pendingCombination;

    ~Impl()
    {
        if (symbols)
            xcb_key_symbols_free(symbols);
        if (connection)
            xcb_disconnect(connection);
    }

    // Several keys may give one symbol. The list ends in XCB_NO_SYMBOL and is ours to free; a
    // symbol of 0, which symbolOf returns for keys it does not know, gives an empty result.
    std::vector<xcb_keycode_t> keycodesOf(quint32 symbol) const
    {
        std::vector<xcb_keycode_t> codes;
        if (!symbols || !symbol)
            return codes;
        xcb_keycode_t *list = xcb_key_symbols_get_keycode(symbols, symbol);
        for (xcb_keycode_t *c = list; c && *c != XCB_NO_SYMBOL; ++c)
            codes.push_back(*c);
        std::free(list);
        return codes;
    }

    // Which modifier bits NumLock, ScrollLock, Alt and Super set in the current mapping.
    void readModifierBits()
    {
        // Back to the defaults before asking, so a failed reply leaves Mod1 for Alt, Mod4 for
        // Super and no bit for NumLock and ScrollLock.
        numLockMask = scrollLockMask = 0;
        altMask = XCB_MOD_MASK_1;
        superMask = XCB_MOD_MASK_4;
        xcb_get_modifier_mapping_reply_t *reply =
            xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr);
        if (!reply)
            return;
        const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply);
        const int perModifier = reply->keycodes_per_modifier;
        // Tries the symbols in order and returns the mask of the first row holding one of their
        // key codes. NumLock in row 4, which is Mod2, gives 1 << 4 = 16; a symbol on no modifier
        // gives 0.
        auto maskOf = [&](std::initializer_list<quint32> syms) -> quint16 {
            for (quint32 sym : syms) {
                for (xcb_keycode_t code : keycodesOf(sym)) {
                    for (int mod = 0; mod < 8; ++mod) {
                        for (int i = 0; i < perModifier; ++i) {
                            if (codes[mod * perModifier + i] == code)
                                return quint16(1u << mod);
                        }
                    }
                }
            }
            return 0;
        };
        numLockMask = maskOf({kNumLockSym});
        scrollLockMask = maskOf({kScrollLockSym});
        // Zero is kept for the two locks, where it means there is nothing to vary, but for Alt and
        // Super it would drop the modifier from the grab, so their defaults stay.
        if (const quint16 m = maskOf({kAltLSym, kAltRSym}))
            altMask = m;
        if (const quint16 m = maskOf({kSuperLSym, kSuperRSym}))
            superMask = m;
        std::free(reply);
    }

    quint16 lockMask() const { return quint16(XCB_MOD_MASK_LOCK | numLockMask | scrollLockMask); }

    // The base mask without any lock bit; variants() adds those. Control with Alt on Mod1 gives 4
    // | 8 = 12.
    quint16 modifierBits(Qt::KeyboardModifiers modifiers) const
    {
        quint16 bits = 0;
        if (modifiers & Qt::ShiftModifier)
            bits |= XCB_MOD_MASK_SHIFT;
        if (modifiers & Qt::ControlModifier)
            bits |= XCB_MOD_MASK_CONTROL;
        if (modifiers & Qt::AltModifier)
            bits |= altMask;
        if (modifiers & Qt::MetaModifier)
            bits |= superMask;
        return bits;
    }

    // Keys that have a position are grabbed by position, whatever the layout prints on them; the
    // others are looked up by symbol. Only the latter can end in nullopt.
    std::optional<xcb_keycode_t> keycodeOf(Qt::Key key) const
    {
        if (const auto position = KeyCombination::positionOf(key)) {
            // A keymap that maps nothing on the position is not numbered like the usual ones: find the key by
            // its US-layout symbol there (Qt's codes of these keys are their Latin-1 characters).
            if (!symbols || xcb_key_symbols_get_keysym(symbols, xcb_keycode_t(*position), 0) != XCB_NO_SYMBOL)
                return xcb_keycode_t(*position);
            // Qt numbers letters by their capitals, while the unshifted key gives the small
            // letter: Key_A is 0x41 and becomes 0x61. Digits and punctuation are used as they are.
            const quint32 latin1 = (key >= Qt::Key_A && key <= Qt::Key_Z) ? quint32(key) + 0x20 : quint32(key);
            const std::vector<xcb_keycode_t> codes = keycodesOf(latin1);
            // With the symbol nowhere in the keymap either, the usual position is still the
            // answer.
            return codes.empty() ? std::optional<xcb_keycode_t>(xcb_keycode_t(*position)) : codes.front();
        }
        const std::vector<xcb_keycode_t> codes = keycodesOf(symbolOf(key));
        if (codes.empty())
            return std::nullopt;
        return codes.front();
    }

    // The lock-state variants of a modifier set: every mix of CapsLock, NumLock and ScrollLock.
    std::vector<quint16> variants(quint16 base) const
    {
        std::vector<quint16> out;
        const quint16 locks[] = {quint16(XCB_MOD_MASK_LOCK), numLockMask, scrollLockMask};
        // The three bits of mix choose the locks to add. A lock without a modifier has mask 0 and
        // yields repeats, which are dropped: base 8 with CapsLock 2, NumLock 16 and no ScrollLock
        // gives 8, 10, 24 and 26.
        for (int mix = 0; mix < 8; ++mix) {
            quint16 m = base;
            for (int i = 0; i < 3; ++i) {
                if (mix & (1 << i))
                    m |= locks[i];
            }
            bool seen = false;
            for (quint16 o : out)
                seen = seen || o == m;
            if (!seen)
                out.push_back(m);
        }
        return out;
    }

    // Releases what is held on the server and forgets it here, but leaves the presses alone, so a
    // key that is down during a regrab can still fire.
    void ungrabAll()
    {
        for (const Grab &g : held)
            xcb_ungrab_key(connection, g.keycode, root, g.modifiers);
        held.clear();
        xcb_flush(connection);
    }

    // Forgets presses of combinations no longer wanted; a press in progress of a kept one still fires.
    void dropStalePresses()
    {
        pressed.removeIf([this](const auto &it) { return !wanted.contains(it.value()); });
        // With the flag down, a timer that is still running finds nothing to do in fireRelease.
        if (releasePending && !wanted.contains(pendingCombination))
            releasePending = false;
    }

    // The grabs the wanted combinations need in the current mapping (without refused ones, which the server
    // decides).
    std::vector<Grab> planned() const
    {
        // Must produce its entries in the order regrab() fills held, since the two are compared
        // element by element. Combinations without a key are skipped, as they are there.
        std::vector<Grab> out;
        for (const KeyCombination &combination : wanted) {
            const std::optional<xcb_keycode_t> keycode = keycodeOf(combination.key());
            if (!keycode)
                continue;
            for (quint16 mods : variants(modifierBits(combination.modifiers())))
                out.push_back({combination, *keycode, mods});
        }
        return out;
    }

    const Grab *find(xcb_keycode_t keycode, quint16 state) const
    {
        // Mouse buttons and unrelated modifiers in the event state must not prevent a match, nor
        // may the locks. Control with NumLock on Mod2 arrives as 4 | 16 = 20 and is compared as 4,
        // and so is each held variant.
        const quint16 relevant = quint16(XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | altMask | superMask);
        const quint16 mods = state & relevant & ~lockMask();
        for (const Grab &g : held) {
            // The pointer leads into held and is good only until the next regrab.
            if (g.keycode == keycode && (g.modifiers & ~lockMask()) == mods)
                return &g;
        }
        return nullptr;
    }
};

XcbKeyGrabber::XcbKeyGrabber(QObject *parent) : KeyGrabber(parent), d(std::make_unique<Impl>())
{
    m_releaseTimer.setSingleShot(true);
    m_releaseTimer.setInterval(kRepeatWindowMs);
    connect(&m_releaseTimer, &QTimer::timeout, this, &XcbKeyGrabber::fireRelease);

    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return;
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        qCWarning(lcShortcuts) << "Global shortcuts unavailable: cannot connect to the X server";
        return;
    }
    d->connection = connection;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    d->root = it.data->root;
    // Needed before readModifierBits, which finds the lock, Alt and Super keys through this table.
    d->symbols = xcb_key_symbols_alloc(connection);
    d->readModifierBits();

    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &XcbKeyGrabber::readEvents);
}

XcbKeyGrabber::~XcbKeyGrabber()
{
    if (d->connection)
        d->ungrabAll();
}

bool XcbKeyGrabber::isConnected() const
{
    return d->connection != nullptr;
}

// held has one entry per lock state, so each combination is listed once here. Refused ones do not
// appear.
QList<KeyCombination> XcbKeyGrabber::grabs() const
{
    QList<KeyCombination> out;
    for (const Grab &g : d->held) {
        if (!out.contains(g.combination))
            out.append(g.combination);
    }
    return out;
}

void XcbKeyGrabber::setGrabs(const QList<KeyCombination> &combinations)
{
    // The whole list is kept, refused combinations included, so that a later mapping change can
    // try them again.
    d->wanted = combinations;
    regrab();
}

void XcbKeyGrabber::regrab()
{
    if (!d->connection)
        return;
    // Done before the early return below, so it happens even when the grabs themselves stay as
    // they are.
    d->dropStalePresses();
    // A refusal last time rules out the shortcut, since the other program may have let go of the
    // key in the meantime.
    if (d->refusedNone && sameGrabs(d->planned(), d->held))
        return; // a mapping change that moved none of our keys or modifiers
    d->ungrabAll();
    // Assumed until one of the combinations below fails.
    d->refusedNone = true;
    for (const KeyCombination &combination : std::as_const(d->wanted)) {
        const std::optional<xcb_keycode_t> keycode = d->keycodeOf(combination.key());
        if (!keycode) {
            qCWarning(lcShortcuts).noquote() << "No key of the keyboard gives" << combination.toString();
            d->refusedNone = false;
            Q_EMIT grabRefused(combination, QStringLiteral("no key of the keyboard gives it"));
            continue;
        }
        const quint16 base = d->modifierBits(combination.modifiers());
        std::vector<std::pair<quint16, xcb_void_cookie_t>> cookies;
        // All variants are requested before any answer is awaited, so the grabs share a round trip
        // instead of taking one each. The asynchronous modes keep keyboard and pointer events
        // flowing while a grab is active.
        for (quint16 mods : d->variants(base)) {
            cookies.emplace_back(mods, xcb_grab_key_checked(d->connection, 1, d->root, mods, *keycode,
                                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
        bool refused = false;
        bool taken = false;
        std::vector<Grab> got;
        for (const auto &[mods, cookie] : cookies) {
            // Null means the server granted it. The loop goes on after a refusal because the
            // variants that did succeed have to be known to be released again.
            if (xcb_generic_error_t *error = xcb_request_check(d->connection, cookie)) {
                refused = true;
                // One variant held elsewhere is enough to name another program as the reason.
                taken = taken || error->error_code == kBadAccess;
                std::free(error);
            } else {
                got.push_back({combination, *keycode, mods});
            }
        }
        if (refused) {
            // A combination held in only some lock states would work by chance: hold none of it.
            for (const Grab &g : got)
                xcb_ungrab_key(d->connection, g.keycode, d->root, g.modifiers);
            const QString reason = taken ? QStringLiteral("another program already holds it")
                                         : QStringLiteral("the X server refused the grab");
            d->refusedNone = false;
            qCWarning(lcShortcuts).noquote()
                << "Cannot grab the global shortcut" << combination.toString() + QStringLiteral(":") << reason;
            Q_EMIT grabRefused(combination, reason);
            continue;
        }
        d->held.insert(d->held.end(), got.begin(), got.end());
    }
    xcb_flush(d->connection);
    // Replies may have brought events along into xcb's queue; the socket notifier would not see them.
    QMetaObject::invokeMethod(this, &XcbKeyGrabber::readEvents, Qt::QueuedConnection);
}

void XcbKeyGrabber::readEvents()
{
    if (!d->connection)
        return;
    if (xcb_connection_has_error(d->connection)) {
        qCWarning(lcShortcuts) << "Global shortcuts stopped: the X connection broke";
        m_notifier->setEnabled(false);
        return;
    }
    // Acted on after the queue is drained, so several notifications in one batch lead to a single
    // regrab.
    bool mappingChanged = false;
    while (xcb_generic_event_t *event = xcb_poll_for_event(d->connection)) {
        const quint8 type = event->response_type & 0x7f;
        if (type == XCB_KEY_PRESS) {
            auto *press = reinterpret_cast<xcb_key_press_event_t *>(event);
            // While a key is held, a release at time 5000 is followed by a press of the same key
            // at 5000, which cancels it. A press with another time is a new one and leaves the
            // release standing.
            if (d->releasePending && press->detail == d->pendingKeycode && press->time == d->pendingTime) {
                d->releasePending = false; // auto-repeat: the key is still held
                m_releaseTimer.stop();
            } else if (!d->pressed.contains(press->detail)) {
                // Modifiers are compared only here. The release is looked up by key code alone, so
                // letting go of Control before the key still fires the combination.
                if (const Grab *g = d->find(press->detail, press->state))
                    d->pressed.insert(press->detail, g->combination);
            }
        } else if (type == XCB_KEY_RELEASE) {
            auto *release = reinterpret_cast<xcb_key_release_event_t *>(event);
            // There is room for one waiting release, so the earlier one is emitted before this one
            // takes its place.
            if (d->releasePending) // an earlier release was not followed by a repeat press
                fireRelease();
            const auto it = d->pressed.constFind(release->detail);
            if (it != d->pressed.constEnd()) {
                d->releasePending = true;
                d->pendingKeycode = release->detail;
                d->pendingTime = release->time;
                d->pendingCombination = it.value();
                m_releaseTimer.start();
            }
        } else if (type == XCB_MAPPING_NOTIFY) {
            auto *mapping = reinterpret_cast<xcb_mapping_notify_event_t *>(event);
            // Has to come before the modifier bits and the plan are worked out, as both look keys
            // up in this table.
            xcb_refresh_keyboard_mapping(d->symbols, mapping);
            mappingChanged = true;
        } else if (type == 0) {
            // Errors of unchecked requests, such as the ungrabs, arrive as events of type 0; those
            // of the checked grabs go to xcb_request_check instead.
            auto *error = reinterpret_cast<xcb_generic_error_t *>(event);
            qCDebug(lcShortcuts) << "X error" << error->error_code << "on the shortcut connection";
        }
        std::free(event);
    }
    if (mappingChanged) {
        d->readModifierBits();
        // Only picks the wording of the log line; regrab compares again for itself.
        const bool moved = !sameGrabs(d->planned(), d->held);
        qCInfo(lcShortcuts).noquote() << "Keyboard mapping changed:"
                                      << (moved ? "grabbing the global shortcuts anew" : "the shortcuts' keys stay");
        regrab();
    }
}

// Reached from the timer, or from readEvents when another release comes in first. The waiting
// state is cleared before the signal, so a receiver may call setGrabs from its handler without
// meeting this press again.
void XcbKeyGrabber::fireRelease()
{
    if (!d->releasePending)
        return;
    d->releasePending = false;
    m_releaseTimer.stop();
    d->pressed.remove(d->pendingKeycode);
    Q_EMIT released(d->pendingCombination);
}
