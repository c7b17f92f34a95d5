#pragma once

#include "core/history/TranslationRecord.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

// What one row of the history window shows for an entry, collapsed or expanded, and what its context menu offers:
// pure rules over the entry, tested by one table.
namespace HistoryRowContent {

inline constexpr int kCollapsedTranslationLines = 2;
inline constexpr int kCollapsedErrorLines = 1;
inline constexpr int kCollapsedSourceLines = 1;
inline constexpr int kNoLineLimit = 0;
// A row lays out only what it can show. Collapsed, a line holds far fewer characters than this at any width the
// window takes, so the lines are full (and end in "…") whatever is cut; expanded, a long entry shows its start and
// "…" (the copy actions still copy the whole text).
inline constexpr qsizetype kCollapsedCharactersPerLine = 500;
inline constexpr qsizetype kExpandedCharacters = 10000;

enum class Action { CopyTranslation, CopyOriginal, Delete };

struct MainText {
    enum class Kind { Translation, Error };
    Kind kind;
    QString text;     // what the row shows: cut to what its lines can hold, see shownText()
    int maxLines;     // kNoLineLimit: all of it
    bool selectable;  // translations only
    bool labelled;    // "Translation" above it (expanded translations only)
};

struct Content {
    QString statusSymbol;                      // "checkmark.circle.fill" (success) or "xmark.circle.fill"
    bool success = false;                      // green, else red
    std::optional<QString> sourceLanguageName; // only with a stored source language; an arrow follows it
    QString targetLanguageName;
    QString chevronSymbol;                     // "chevron.up" expanded, "chevron.down" collapsed
    QString timeText;
    std::optional<MainText> main;              // nothing for an entry with neither translation nor error
    // The source text: collapsed one caption line; expanded under "Original", selectable. None when empty. Cut
    // as the main text is.
    std::optional<QString> source;
    int sourceMaxLines = kCollapsedSourceLines;
    bool divider = false;                      // expanded, always
    bool copyTranslationButton = false;        // expanded, with a translation
    bool copyOriginalButton = false;           // expanded, with a source text
};

// The name the system locale gives a stored language identifier, or the identifier itself when it has none.
QString languageName(const QString &code);

Content rowContent(const TranslationRecord &record, bool expanded, const QDateTime &now);

// `text` as a row with `maxLines` lines (kNoLineLimit: expanded) shows it: unchanged when short, else its first
// kCollapsedCharactersPerLine characters per line (kExpandedCharacters expanded), never splitting a surrogate
// pair, followed by "…".
QString shownText(const QString &text, int maxLines);

// The context menu, in order ("Copy Translation" only for a success; "Copy Original" always, also for an empty
// source text; a separator stands before "Delete").
QList<Action> menuActions(const TranslationRecord &record);

} // namespace HistoryRowContent
