#pragma once

#include "async/Result.h"

#include <QString>

// Starting the program when the user logs in, through the desktop's autostart folder: the entry
// $XDG_CONFIG_HOME/autostart/quillora.desktop. The entry counts as enabled only when it is live: a desktop entry
// of type Application whose Exec names an existing program, not Hidden and not disabled for GNOME. Only a regular
// file of a few kilobytes is read as an entry (a FIFO or a device there is never waited on or read without end).
// Writes replace the file in one step, so a failed write leaves the old entry as it was; a link at the entry's
// name is replaced itself and the file it points to is never written.
class LoginItem {
public:
    // An item for `program` (an absolute path); empty: this program.
    explicit LoginItem(QString program = QString());

    // The entry's path under the current XDG_CONFIG_HOME (read at every call).
    static QString entryPath();

    bool isEnabled() const;
    // Writes the entry; fails with a "file" error naming what could not be written.
    Result<Done> registerItem() const;
    // Removes the entry; no entry counts as done.
    Result<Done> unregisterItem() const;

    // The Exec value that runs `program` with no arguments: the path quoted, with the characters the desktop-entry
    // format reserves escaped.
    static QString execValue(const QString &program);
    // The program an Exec value runs (its first argument, unquoted), or empty when the value is malformed.
    static QString programOf(const QString &execValue);

private:
    QString m_program;
};
