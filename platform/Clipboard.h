#pragma once

#include <QString>

// The desktop clipboard (never the X11 primary selection).
namespace Clipboard {

// Clears the clipboard, then puts `text` on it as plain text.
void writePlainText(const QString &text);

} // namespace Clipboard
