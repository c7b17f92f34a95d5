#pragma once

#include <QHashFunctions>
#include <QString>
#include <Qt>

#include <optional>

// One key combination of a global shortcut: a key and the modifiers held with it.
//
// The key names a position on the keyboard, not a character: Qt::Key_E is the key in the E position of the US
// (ANSI) layout, whatever character the active layout gives it, so a shortcut stays on the same physical keys
// when the layout changes. Keys outside the main block (function keys, arrows, Home...) have no layout-dependent
// character and are found by their symbol.
//
// Text form (the stored form of a shortcut): Qt's portable key-sequence text of one combination, modifiers
// first, joined by "+": "Alt+Shift+E", "Ctrl+Alt+Z", "Meta+F5". Ctrl is the Control key, Alt the Alt key, Meta
// the Super (Windows) key. The empty text means "no combination".
class QKeyEvent;
class QKeySequence;

class KeyCombination {
public:
    KeyCombination() = default;
    KeyCombination(Qt::Key key, Qt::KeyboardModifiers modifiers);

    // Parses the text form; nothing for empty, malformed, multi-combination or modifier-only texts.
    static std::optional<KeyCombination> fromString(const QString &text);

    // The combination a key press makes, for a shortcut recorder: on X11 the key is taken from the key's
    // position (its native scan code), so Shift+1 records as "Shift+1" and not as "!", and the key in the E
    // position records as E on every layout. Nothing for a press of a modifier alone.
    static std::optional<KeyCombination> fromKeyEvent(const QKeyEvent &event);
    // A key that only modifies or locks (Shift, Ctrl, Alt, Super, AltGr, the lock keys) or no key at all: never the
    // key of a combination.
    static bool isModifierOnly(Qt::Key key);

    // The position key of an X11 key code (evdev numbering, as every current X server uses), or nothing when
    // the code is outside the layout-dependent block.
    static std::optional<Qt::Key> keyAtPosition(quint32 x11Keycode);
    // The X11 key code of a position key, or nothing when the key has no fixed position (find it by symbol).
    static std::optional<quint32> positionOf(Qt::Key key);

    bool isValid() const { return m_key != Qt::Key_unknown; }
    Qt::Key key() const { return m_key; }
    // Only Shift, Control, Alt and Meta are kept.
    Qt::KeyboardModifiers modifiers() const { return m_modifiers; }

    QString toString() const;
    // For showing the combination in a menu or a recorder.
    QKeySequence toKeySequence() const;

    bool operator==(const KeyCombination &other) const
    {
        return m_key == other.m_key && m_modifiers == other.m_modifiers;
    }
    bool operator!=(const KeyCombination &other) const { return !(*this == other); }

    static constexpr Qt::KeyboardModifiers kModifierMask =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

private:
    Qt::Key m_key = Qt::Key_unknown;
    Qt::KeyboardModifiers m_modifiers;
};

inline size_t qHash(const KeyCombination &c, size_t seed = 0)
{
    return qHashMulti(seed, int(c.key()), int(c.modifiers().toInt()));
}
