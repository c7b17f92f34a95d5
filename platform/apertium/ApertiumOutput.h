#pragma once

#include <QString>

// What Apertium's output needs before it is shown: the tools drop or add blanks around the words they move
// ("It is a truth" gives " Es una verdad  universalmente"), and a broken language pair may answer nothing at all.
namespace ApertiumOutput {

// The output with the input's white space at the start and end of the text and of each line (when both have
// as many lines), and with runs of spaces inside a line made single when no line of the input has one.
QString tidied(const QString &input, const QString &output);

// Whether an answer is missing: the input has a letter and the output has none but white space.
bool isMissing(const QString &input, const QString &output);

} // namespace ApertiumOutput
