#pragma once

#include <QString>

#include <utility>
#include <vector>

// Where a block of text is cut into horizontal bands that engines read side by side. A cut falls only between two
// text lines, so that no line is read in pieces; bands are balanced by their number of lines. All spans are rows
// [top, bottom) of the block.
namespace LineBands {

using Span = std::pair<int, int>;

// A span of the layout this many times taller than the median line is no single line of text: a frame around
// lines, a picture, or lines the layout took as one (a terminal's last line and the cursor block below it).
inline constexpr int kTallerThanLines = 2;
// A run of ink shorter than this share (percent) of the median line is part of a line (a mark above it), not a
// line of its own.
inline constexpr int kPartOfLinePercent = 45;
// Two spans that overlap by more than this share (in percent) of the shorter one are one line (marks, pieces of a
// line found apart); a smaller overlap is two tightly set lines touching.
inline constexpr int kSameLineOverlapPercent = 50;

// The text lines among the line boxes a layout analysis found, top to bottom, spans of one line merged. A span far
// taller than the median line is left out when lines lie inside it (a frame), else cut where `inkRuns` (the runs
// of rows holding ink) show more than one line in it, else kept whole: no line the layout found is lost.
std::vector<Span> textLines(std::vector<Span> layoutLines, const std::vector<Span> &inkRuns = {});

// Whether `line` is far taller than the median of `lines` (more than one line, or no text).
bool isTall(const Span &line, const std::vector<Span> &lines);

// At most `maxBands` bands covering all `height` rows, the first from row 0 and the last to `height`, each cut in
// the middle of the space between two of `lines` (or of their small overlap). One band without lines.
std::vector<Span> balanced(const std::vector<Span> &lines, int height, int maxBands);

// Whether `model` may be read in bands cut between the lines a layout analysis finds. Not Thai: its marks above
// and below the line come out as lines of their own, and the cut separates them from their letters.
bool cutsAtLayoutLines(const QString &model);

// The bands `model` reads a block of `height` rows in: between the text lines of `layoutLines`, or, for a model
// that must not be cut there (or without a layout), between `gapLines` (runs of ink apart by blank gaps).
std::vector<Span> forModel(const QString &model, const std::vector<Span> &layoutLines,
                           const std::vector<Span> &gapLines, const std::vector<Span> &inkRuns, int height,
                           int maxBands);

} // namespace LineBands
