#pragma once

#include <QByteArray>
#include <QString>

// Plain text to and from Apertium's stream format, the way its txt format tools do it, so that a warm
// null-flush pipeline gives the same output as the `apertium` command.
namespace ApertiumStreamFormat {

// One request for a null-flush pipeline: the escaped text, the closing ".[]" the txt deformatter adds before
// the trailing blanks, the blanks, then "[]" and a NUL byte. NUL characters of the text are left out.
QByteArray encodeRequest(const QString &text);

// The plain text of one answer (the bytes before its NUL): escapes and blanks resolved, ".[]" removed.
QString decodeAnswer(const QByteArray &answer);

} // namespace ApertiumStreamFormat
