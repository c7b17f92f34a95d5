#pragma once

#include <QString>

#include <vector>

// A text cut into its sentences, so that each goes to a warm pipeline as a request of its own: the pipeline's
// stages pass a request on only once it is complete, so one long request runs stage after stage, while sentences
// sent back to back run through the stages at the same time. Concatenating `before` and each piece's `text` and
// `after` gives the text back exactly.
namespace ApertiumSentences {

// A sentence is cut off only once it has at least this many words (a short piece is more likely an abbreviation
// such as "Dr." than a sentence).
inline constexpr int kMinimumWords = 4;

struct Piece {
    QString text;  // a sentence (or several), without white space at either end
    QString after; // the white space after it
};

struct Split {
    QString before; // white space before the first piece
    std::vector<Piece> pieces;
};

// Cuts after a sentence end (".", "!", "?", "…" and the closing quotes or brackets that follow) that white space
// follows, when the next piece does not start with a small letter; never inside a sentence.
Split split(const QString &text);

} // namespace ApertiumSentences
