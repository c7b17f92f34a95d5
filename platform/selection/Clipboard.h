#pragma once

#include <QString>

#include <optional>

// The desktop clipboard (never the X11 primary selection).
namespace Clipboard {

// Clears the clipboard, then puts `text` on it as plain text.
void writePlainText(const QString &text);

// The clipboard's plain text, read now; nothing when it holds no text (an image, a file, nothing at all).
std::optional<QString> readPlainText();

} // namespace Clipboard
