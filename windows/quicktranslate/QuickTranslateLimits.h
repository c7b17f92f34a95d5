#pragma once

#include <QString>

// How much text the quick-translate panel takes and sends. Every cloud engine refuses a request past its own
// bound (an Azure request holds at most 50,000 characters, a DeepL request 128 KiB, a Google basic request
// 100 KB): 20,000 characters stay under each of them in any script, and on-device translation answers such a
// text in seconds. Characters are Unicode code points, as the engines count them.
namespace QuickTranslateLimits {

inline constexpr qsizetype kMaxRequestCharacters = 20000;

// The Unicode code points of `text` (a surrogate pair is one; a lone surrogate counts as one too).
qsizetype characterCount(const QString &text);

// The failure shown instead of sending a text of `characters` characters, past the bound.
QString tooLongMessage(qsizetype characters);
// The notice shown instead of pasting (or dropping) a text that would take the editor past the bound; the
// editor keeps what it held.
QString pasteTooLongMessage(qsizetype characters);

} // namespace QuickTranslateLimits
