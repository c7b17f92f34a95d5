#pragma once

#include <QString>
#include <QStringList>

namespace bench {

// Which of the lines a screen shows a reading holds, wherever it put them (merged with a neighbour, split in two).
class LineCoverage {
public:
    // How many of `expected` are missing from `read`: a line counts as read when some stretch of the reading
    // matches it at least half (character accuracy, whitespace not counted) that no line above it matched already,
    // so that a row lost from a table or a listing is not taken for its like neighbour.
    static int lostLines(const QStringList &expected, const QString &read);
    // The lines of `text` that hold something but whitespace.
    static int nonBlankLines(const QString &text);
};

} // namespace bench
