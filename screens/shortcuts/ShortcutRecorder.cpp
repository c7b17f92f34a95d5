/*
 * Turns key presses in a read-only line edit into a stored global shortcut. One static function
 * classifies a key, and both the shortcut override and the key press handler use it, so they agree
 * on which keys the field takes. Focus is the recording state: gaining or losing it redraws the
 * field, and finishing means giving it up. The combination itself is not kept here but read from
 * the shared shortcuts object by name.
 */
#include "screens/shortcuts/ShortcutRecorder.h"

#include "core/settings/UiLanguage.h"
#include "platform/icons/SymbolIcon.h"
#include "platform/shortcuts/GlobalShortcuts.h"

#include <QAction>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>

namespace {

constexpr int kMinimumWidth = 140;

// Qt numbers F1 to F35 consecutively, so a range test is enough.
bool isFunctionKey(Qt::Key key)
{
    return key >= Qt::Key_F1 && key <= Qt::Key_F35;
}

} // namespace

ShortcutRecorder::ShortcutRecorder(QString shortcutName, GlobalShortcuts &shortcuts, QWidget *parent)
    : QLineEdit(parent), m_name(std::move(shortcutName)), m_shortcuts(shortcuts)
{
    setReadOnly(true);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::NoContextMenu);
    setMinimumWidth(kMinimumWidth);

    m_clearAction = addAction(symbolIcon(QStringLiteral("xmark.circle.fill")), QLineEdit::TrailingPosition);
    m_clearAction->setToolTip(localized(QStringLiteral("Remove Shortcut"), QStringLiteral("단축키 삭제")));
    connect(m_clearAction, &QAction::triggered, this, [this] { store(std::nullopt); });

    m_shortcuts.pauseWhileFocused(this);
    // The signal covers all names; the check skips changes to other shortcuts, while a change to
    // this one made elsewhere still shows up.
    connect(&m_shortcuts, &GlobalShortcuts::combinationChanged, this, [this](const QString &name) {
        if (name == m_name)
            refresh();
    });
    refresh();
}

// The order of the tests matters: bare keys come first, so plain Escape cancels while Ctrl+Escape
// is recorded. Ctrl+C and Shift+F5 give Record; Shift+A reaches the end and gives Ignore.
ShortcutRecorder::KeyAction ShortcutRecorder::keyAction(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers held = modifiers & KeyCombination::kModifierMask;
    if (KeyCombination::isModifierOnly(key))
        return KeyAction::Ignore; // a modifier alone: the combination is not complete yet
    if (held == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Escape:
            return KeyAction::Cancel;
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return KeyAction::Clear;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Tab:
            return KeyAction::PassOn;
        default:
            break;
        }
    }
    // Qt reports Shift+Tab as Backtab, usually with Shift still held, so the bare-key switch above
    // misses it. Passing it on keeps backward focus movement working.
    if (key == Qt::Key_Backtab || (key == Qt::Key_Tab && held == Qt::ShiftModifier))
        return KeyAction::PassOn;
    if (isFunctionKey(key))
        return KeyAction::Record;
    if (held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return KeyAction::Record;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return KeyAction::PassOn; // Shift+Return: still the window's
    return KeyAction::Ignore;
}

std::optional<KeyCombination> ShortcutRecorder::combination() const
{
    return m_shortcuts.combination(m_name);
}

bool ShortcutRecorder::event(QEvent *event)
{
    // Keys the field records must reach it as key presses, not as the window's shortcuts (mnemonics, menus).
    if (event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        const KeyAction action = keyAction(Qt::Key(key->key()), key->modifiers());
        // Accepting the override makes Qt deliver the key as a normal press. Ignored keys are
        // claimed too, so a lone letter cannot trigger something in the window.
        if (action != KeyAction::PassOn) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void ShortcutRecorder::keyPressEvent(QKeyEvent *event)
{
    switch (keyAction(Qt::Key(event->key()), event->modifiers())) {
    case KeyAction::Record:
        // A key that yields no combination is swallowed and recording goes on. Storing comes
        // before clearFocus, because losing the focus redraws the field from the stored value.
        if (const auto combination = KeyCombination::fromKeyEvent(*event)) {
            store(combination);
            clearFocus();
        }
        event->accept();
        return;
    case KeyAction::Clear:
        store(std::nullopt);
        clearFocus();
        event->accept();
        return;
    case KeyAction::Cancel:
        clearFocus();
        event->accept();
        return;
    case KeyAction::Ignore:
        event->accept();
        return;
    case KeyAction::PassOn:
        // An ignored event travels on to the parent widget, which lets a dialog react to Return.
        event->ignore();
        return;
    }
}

void ShortcutRecorder::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    refresh();
}

void ShortcutRecorder::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    refresh();
}

// Shared by recording, clearing and the clear button; an empty value removes the shortcut.
// Listeners are told last, when the new value is already stored.
void ShortcutRecorder::store(const std::optional<KeyCombination> &combination)
{
    m_shortcuts.setCombination(m_name, combination);
    refresh();
    Q_EMIT combinationRecorded(combination);
}

// While focused, the field shows only the prompt and hides the clear button, even if a shortcut is
// set. Otherwise it shows the stored combination in the platform's notation, or the placeholder
// when there is none.
void ShortcutRecorder::refresh()
{
    const auto current = combination();
    if (hasFocus()) {
        // Recording: the field waits for the keys.
        setText(QString());
        setPlaceholderText(localized(QStringLiteral("Press Shortcut"), QStringLiteral("단축키를 누르세요")));
        m_clearAction->setVisible(false);
        return;
    }
    setText(current ? current->toKeySequence().toString(QKeySequence::NativeText) : QString());
    setPlaceholderText(localized(QStringLiteral("Record Shortcut"), QStringLiteral("단축키 기록")));
    m_clearAction->setVisible(current.has_value());
    deselect();
}
