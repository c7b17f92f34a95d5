#pragma once

#include "platform/shortcuts/KeyCombination.h"

#include <QLineEdit>
#include <QString>

#include <optional>

class GlobalShortcuts;
class QAction;

// The field in which the user records the combination of one named global shortcut.
//
// Clicking or tabbing into the field starts recording: the program's global grabs are paused while it has the
// keyboard focus, so the keys of the current shortcuts reach it too. The first combination pressed is stored under
// the name through GlobalShortcuts and recording ends (the field gives the focus up, the grabs resume). Escape ends
// recording without a change, Backspace or Delete removes the shortcut, and so does the field's clear button.
// Return and Enter without a modifier are left to the dialog or wizard around the field (its default button), as
// are Tab and keys typed without Ctrl, Alt or Super (function keys record alone).
class ShortcutRecorder : public QLineEdit {
    Q_OBJECT
public:
    // What a key press does to a recording field.
    enum class KeyAction {
        Record, // store the combination
        Clear,  // remove the shortcut
        Cancel, // end recording, keep the shortcut
        PassOn, // not the field's: the window around it handles the key
        Ignore, // not a shortcut (a letter typed alone): swallowed
    };

    ShortcutRecorder(QString shortcutName, GlobalShortcuts &shortcuts, QWidget *parent = nullptr);

    static KeyAction keyAction(Qt::Key key, Qt::KeyboardModifiers modifiers);

    const QString &shortcutName() const { return m_name; }
    std::optional<KeyCombination> combination() const;
    bool isRecording() const { return hasFocus(); }

Q_SIGNALS:
    // The user recorded a combination, or removed the shortcut (nothing).
    void combinationRecorded(const std::optional<KeyCombination> &combination);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void store(const std::optional<KeyCombination> &combination);
    void refresh();

    QString m_name;
    GlobalShortcuts &m_shortcuts;
    QAction *m_clearAction = nullptr;
};
