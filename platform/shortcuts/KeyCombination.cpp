/*
 * Converts key combinations between stored text, key events, X11 key codes and Qt key sequences.
 * Text and key events enter through fromString() and fromKeyEvent(), which turn away input that
 * cannot form a combination, and both finish in the constructor, which reduces the modifiers to
 * the four that are kept. A single table serves the lookups in both directions between a position
 * key and its key code, so the two always agree.
 */
#include "platform/shortcuts/KeyCombination.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>

#include <array>
#include <utility>

namespace {

// The layout-dependent block of the US (ANSI) keyboard as X11 key codes (evdev scan code + 8).
constexpr std::array<std::pair<int, quint32>, 49> kPositions{{
    {Qt::Key_Escape, 9},       {Qt::Key_1, 10},           {Qt::Key_2, 11},         {Qt::Key_3, 12},
    {Qt::Key_4, 13},           {Qt::Key_5, 14},           {Qt::Key_6, 15},         {Qt::Key_7, 16},
    {Qt::Key_8, 17},           {Qt::Key_9, 18},           {Qt::Key_0, 19},         {Qt::Key_Minus, 20},
    {Qt::Key_Equal, 21},       {Qt::Key_Q, 24},           {Qt::Key_W, 25},         {Qt::Key_E, 26},
    {Qt::Key_R, 27},           {Qt::Key_T, 28},           {Qt::Key_Y, 29},         {Qt::Key_U, 30},
    {Qt::Key_I, 31},           {Qt::Key_O, 32},           {Qt::Key_P, 33},         {Qt::Key_BracketLeft, 34},
    {Qt::Key_BracketRight, 35}, {Qt::Key_A, 38},          {Qt::Key_S, 39},         {Qt::Key_D, 40},
    {Qt::Key_F, 41},           {Qt::Key_G, 42},           {Qt::Key_H, 43},         {Qt::Key_J, 44},
    {Qt::Key_K, 45},           {Qt::Key_L, 46},           {Qt::Key_Semicolon, 47}, {Qt::Key_Apostrophe, 48},
    {Qt::Key_QuoteLeft, 49},   {Qt::Key_Backslash, 51},   {Qt::Key_Z, 52},         {Qt::Key_X, 53},
    {Qt::Key_C, 54},           {Qt::Key_V, 55},           {Qt::Key_B, 56},         {Qt::Key_N, 57},
    {Qt::Key_M, 58},           {Qt::Key_Comma, 59},       {Qt::Key_Period, 60},    {Qt::Key_Slash, 61},
    {Qt::Key_Space, 65},
}};

} // namespace

// Other flags, such as the keypad modifier, are dropped here; left in, they would make otherwise
// equal combinations differ in operator== and qHash().
KeyCombination::KeyCombination(Qt::Key key, Qt::KeyboardModifiers modifiers)
    : m_key(key), m_modifiers(modifiers & kModifierMask)
{
}

std::optional<KeyCombination> KeyCombination::fromString(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const QKeySequence sequence = QKeySequence::fromString(text, QKeySequence::PortableText);
    // A sequence may hold several combinations: "Ctrl+K, Ctrl+C" counts 2 and is refused.
    if (sequence.count() != 1)
        return std::nullopt;
    const QKeyCombination combination = sequence[0];
    const Qt::Key key = combination.key();
    switch (key) {
    case Qt::Key_unknown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
        return std::nullopt;
    default:
        break;
    }
    // A control character read as a key (a line feed, a tab typed into the text) has no key and no text form
    // that reads back.
    if (int(key) < Qt::Key_Space || (int(key) < Qt::Key_Escape && QChar::category(char32_t(key)) == QChar::Other_Control))
        return std::nullopt;
    return KeyCombination(key, combination.keyboardModifiers());
}

std::optional<Qt::Key> KeyCombination::keyAtPosition(quint32 x11Keycode)
{
    // Code 26 gives Qt::Key_E under every layout, while 23, the Tab key, is not in the table and
    // gives nothing.
    for (const auto &[key, code] : kPositions) {
        if (code == x11Keycode)
            return Qt::Key(key);
    }
    return std::nullopt;
}

std::optional<quint32> KeyCombination::positionOf(Qt::Key key)
{
    for (const auto &[k, code] : kPositions) {
        if (k == int(key))
            return code;
    }
    return std::nullopt;
}

QString KeyCombination::toString() const
{
    // The empty text is also the stored form of "no shortcut", so an invalid combination reads
    // back as none.
    if (!isValid())
        return {};
    return QKeySequence(QKeyCombination(m_modifiers, m_key)).toString(QKeySequence::PortableText);
}

bool KeyCombination::isModifierOnly(Qt::Key key)
{
    switch (key) {
    case Qt::Key_unknown:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

std::optional<KeyCombination> KeyCombination::fromKeyEvent(const QKeyEvent &event)
{
    // Qt's key follows the active layout and is kept only where no position is known. On a French
    // AZERTY layout the key with code 24 reports Key_A, and the table turns it into Key_Q. The
    // lookup is limited to xcb because there the native scan code is the X11 key code; other
    // platforms number keys differently.
    Qt::Key key = Qt::Key(event.key());
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        if (const auto positioned = keyAtPosition(event.nativeScanCode()))
            key = *positioned;
    }
    if (isModifierOnly(key))
        return std::nullopt;
    // Tab has no entry in the position table, so Backtab reaches this point unchanged. Shift is
    // still among the event's modifiers, and the result is Shift+Tab.
    if (key == Qt::Key_Backtab) // Shift+Tab reports its own key
        key = Qt::Key_Tab;
    return KeyCombination(key, event.modifiers());
}

QKeySequence KeyCombination::toKeySequence() const
{
    if (!isValid())
        return {};
    return QKeySequence(QKeyCombination(m_modifiers, m_key));
}
