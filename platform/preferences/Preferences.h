#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// The program's one preference file: $XDG_CONFIG_HOME/Quillora/Quillora.conf (INI text, section [General]).
// Every read goes to the store afresh and never writes; every write syncs the file at once.
// INI keeps text only, so readers interpret the stored text themselves.
namespace Preferences {

// The stored text of a key (a number or a boolean as its text, a list as its items joined by ", "), or nothing
// when the key is absent or holds a value of another type (bytes, a rectangle, a size, ...).
std::optional<QString> text(const QString &key);
// The stored value of a key only when it is a plain text: a byte array or a list, even of one text, is none.
std::optional<QString> plainText(const QString &key);
bool contains(const QString &key);

void setText(const QString &key, const QString &value);
void setValue(const QString &key, const QVariant &value);
void remove(const QString &key);

// The path of the preference file (for messages and tests).
QString filePath();

} // namespace Preferences
