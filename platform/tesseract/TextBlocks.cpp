#include "platform/tesseract/TextBlocks.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kMaxDepth = 24;
constexpr int kTallestLine = 200; // no text line is taller than this (at one pixel per unit)
constexpr int kProseLine = 16;    // a line of prose is at least this many times as long as it is tall

struct Gap {
    int start = 0;
    int end = 0;
    int width() const { return end - start; }
};

// The widest run of `true` strictly inside `flags` (not touching either end).
std::optional<Gap> widestInnerRun(const std::vector<bool> &flags)
{
    std::optional<Gap> best;
    int start = -1;
    // Runs one step past the end so that a run still open there is closed too.
    for (int i = 0; i <= int(flags.size()); ++i) {
        const bool on = i < int(flags.size()) && flags[size_t(i)];
        if (on && start < 0)
            start = i;
        if (!on && start >= 0) {
            // A run touching an end is border, not a separator. For T F T T F T the result is {2,
            // 4}; among equally wide runs the first wins.
            if (start > 0 && i < int(flags.size()) && (!best || i - start > best->width()))
                best = Gap{start, i};
            start = -1;
        }
    }
    return best;
}

// The median height of the runs of non-uniform rows: the height of a text line, when the area holds lines.
int medianLineHeight(const std::vector<bool> &uniform)
{
    std::vector<int> heights = TextBlocks::inkRunHeights(uniform);
    if (heights.empty())
        return 0;
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
    return heights[heights.size() / 2];
}

QRect trimmed(const QImage &gray, QRect area, int threshold)
{
    const std::vector<bool> rows = TextBlocks::uniformRows(gray, area, threshold);
    int top = 0, bottom = int(rows.size());
    while (top < bottom && rows[size_t(top)])
        ++top;
    while (bottom > top && rows[size_t(bottom - 1)])
        --bottom;
    if (top >= bottom)
        return QRect();
    area = QRect(area.x(), area.y() + top, area.width(), bottom - top);
    const std::vector<bool> columns = TextBlocks::uniformColumns(gray, area, threshold);
    int left = 0, right = int(columns.size());
    while (left < right && columns[size_t(left)])
        ++left;
    while (right > left && columns[size_t(right - 1)])
        --right;
    if (left >= right)
        return QRect();
    return QRect(area.x() + left, area.y(), right - left, area.height());
}

// The faint content of `strip`, a part of an area that is blank at the area's own threshold: text much lighter
// than the area's darkest (a disabled item, a hint among black labels), judged by the strip's own contrast. Empty
// when the strip holds nothing at least 4 units high and wide.
QRect faintContent(const QImage &gray, const QRect &strip, int unit)
{
    if (strip.width() < 4 * unit || strip.height() < 4 * unit)
        return QRect();
    const int threshold = TextBlocks::inkThreshold(gray, strip);
    if (threshold > 255)
        return QRect();
    const QRect content = trimmed(gray, strip, threshold);
    if (content.width() < 4 * unit || content.height() < 4 * unit)
        return QRect();
    // Text: a few separate marks across its middle rows (the letters); a frame's edge, a radio button's ring or a
    // switch shows two sides at most there.
    const QRect middle(content.x(), content.y() + content.height() / 4, content.width(), std::max(1, content.height() / 2));
    const std::vector<bool> columns = TextBlocks::uniformColumns(gray, middle, threshold);
    int marks = 0;
    for (size_t x = 0; x < columns.size(); ++x)
        marks += !columns[x] && (x == 0 || columns[x - 1]) ? 1 : 0;
    return marks >= 3 ? content : QRect();
}

// The runs [top, bottom) of rows of `area` holding ink at `threshold`, and how far right each reaches.
struct RowRun {
    int top;
    int bottom;
    int right;
};
std::vector<RowRun> rowRuns(const QImage &gray, const QRect &area, int threshold, int unit)
{
    std::vector<RowRun> runs;
    const std::vector<bool> rows = TextBlocks::uniformRows(gray, area, threshold);
    for (int y = 0; y < int(rows.size()); ++y) {
        if (rows[size_t(y)])
            continue;
        int end = y;
        while (end < int(rows.size()) && !rows[size_t(end)])
            ++end;
        const std::vector<bool> columns =
            TextBlocks::uniformColumns(gray, QRect(area.x(), area.y() + y, area.width(), end - y), threshold);
        int right = int(columns.size());
        while (right > 0 && columns[size_t(right - 1)])
            --right;
        if (end - y >= 4 * unit) // a separator's rule is no line
            runs.push_back({area.y() + y, area.y() + end, area.x() + right});
        y = end;
    }
    return runs;
}

// Whether `left` and `right`, two parts of an area on either side of a wide gap, are the columns of one table (a
// menu's items and their shortcuts, a list's names and dates) rather than two columns of prose: most lines of the
// part with fewer of them stand level with lines of the other, which has at most twice as many, and not both
// parts are prose (lines many times longer than they are tall, most of them filling the part's width). A table
// is read row by row, as one block.
bool rowsAcross(const QImage &gray, const QRect &left, const QRect &right, int threshold, int unit)
{
    const std::vector<RowRun> a = rowRuns(gray, left, threshold, unit);
    const std::vector<RowRun> b = rowRuns(gray, right, threshold, unit);
    if (a.empty() || b.empty())
        return false;
    const std::vector<RowRun> &fewer = a.size() <= b.size() ? a : b;
    const std::vector<RowRun> &more = a.size() <= b.size() ? b : a;
    if (more.size() > 2 * fewer.size())
        return false;
    const auto level = std::count_if(fewer.begin(), fewer.end(), [&more](const RowRun &r) {
        return std::any_of(more.begin(), more.end(), [&r](const RowRun &o) {
            const int overlap = std::min(r.bottom, o.bottom) - std::max(r.top, o.top);
            return 2 * overlap >= std::min(r.bottom - r.top, o.bottom - o.top);
        });
    });
    if (level * 4 < qint64(fewer.size()) * 3)
        return false;
    auto prose = [](const std::vector<RowRun> &runs, const QRect &part) {
        if (runs.size() < 2)
            return false;
        std::vector<int> heights;
        int furthest = part.x();
        for (const RowRun &r : runs) {
            heights.push_back(r.bottom - r.top);
            furthest = std::max(furthest, r.right);
        }
        std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
        const int width = furthest - part.x();
        if (width < kProseLine * heights[heights.size() / 2])
            return false;
        const auto filled = std::count_if(runs.begin(), runs.end(), [&](const RowRun &r) {
            return (r.right - part.x()) * 100 >= width * 85;
        });
        return filled * 10 >= qint64(runs.size()) * 6;
    };
    return !(prose(a, left) && prose(b, right));
}

void cut(const QImage &gray, const QRect &cell, int unit, int depth, std::vector<TextBlocks::Block> &out)
{
    // Each part is judged by its own contrast: a faint hint set apart from a black heading is found too.
    const int threshold = TextBlocks::inkThreshold(gray, cell);
    if (threshold > 255)
        return;
    QRect area = trimmed(gray, cell, threshold);
    if (area.isEmpty() || area.width() < 4 * unit || area.height() < 4 * unit)
        return;
    auto cutRows = [&](int y) {
        cut(gray, QRect(cell.x(), cell.y(), cell.width(), y - cell.y()), unit, depth + 1, out);
        cut(gray, QRect(cell.x(), y, cell.width(), cell.y() + cell.height() - y), unit, depth + 1, out);
    };
    auto cutColumns = [&](int x) {
        cut(gray, QRect(cell.x(), cell.y(), x - cell.x(), cell.height()), unit, depth + 1, out);
        cut(gray, QRect(x, cell.y(), cell.x() + cell.width() - x, cell.height()), unit, depth + 1, out);
    };
    if (depth < kMaxDepth) {
        // What the trimming left out as blank may hold text far lighter than the area's ink. Where it runs on from
        // the area's side (a grey word ending a line), the area takes it in; where it stands apart, it becomes a
        // part of its own, cut off halfway between.
        for (int side = 0; side < 4; ++side) {
            const int areaBottom = area.y() + area.height();
            const int areaRight = area.x() + area.width();
            const int cellBottom = cell.y() + cell.height();
            const int cellRight = cell.x() + cell.width();
            const QRect strip = side == 0   ? QRect(cell.x(), cell.y(), cell.width(), area.y() - cell.y())
                                : side == 1 ? QRect(cell.x(), areaBottom, cell.width(), cellBottom - areaBottom)
                                : side == 2 ? QRect(cell.x(), cell.y(), area.x() - cell.x(), cell.height())
                                            : QRect(areaRight, cell.y(), cellRight - areaRight, cell.height());
            const QRect faint = faintContent(gray, strip, unit);
            if (faint.isEmpty())
                continue;
            const bool runsOn = side == 0   ? faint.bottom() == strip.bottom()
                                : side == 1 ? faint.top() == strip.top()
                                : side == 2 ? faint.right() == strip.right()
                                            : faint.left() == strip.left();
            if (runsOn) {
                area = area.united(faint);
                continue;
            }
            if (side == 0)
                cutRows((faint.y() + faint.height() + area.y()) / 2);
            else if (side == 1)
                cutRows((areaBottom + faint.y()) / 2);
            else if (side == 2)
                cutColumns((faint.x() + faint.width() + area.x()) / 2);
            else
                cutColumns((areaRight + faint.x()) / 2);
            return;
        }
        const std::vector<bool> rows = TextBlocks::uniformRows(gray, area, threshold);
        const int line = medianLineHeight(rows);
        const bool hasLines = line > 0 && line <= kTallestLine * unit;
        // Columns and windows side by side: a vertical gap wider than the lines are tall (words are closer).
        // A gap holding faint text is cut before that text, which the next cut sets apart from what follows.
        const int columnGap = std::max(16 * unit, hasLines ? line * 12 / 10 : 0);
        const std::vector<bool> columns = TextBlocks::uniformColumns(gray, area, threshold);
        // Faint text reaching across a gap's side runs on under the darker ink beside it: the gap is no gap.
        auto across = [](const QRect &faint, const QRect &inside, bool vertical) {
            return vertical ? faint.left() == inside.left() || faint.right() == inside.right()
                            : faint.top() == inside.top() || faint.bottom() == inside.bottom();
        };
        if (const std::optional<Gap> gap = widestInnerRun(columns); gap && gap->width() >= columnGap) {
            const QRect inside(area.x() + gap->start, area.y(), gap->width(), area.height());
            const QRect faint = faintContent(gray, inside, unit);
            const QRect before(area.x(), area.y(), gap->start, area.height());
            const QRect after(inside.x() + inside.width(), area.y(), area.width() - gap->end, area.height());
            if ((faint.isEmpty() || !across(faint, inside, true)) && !rowsAcross(gray, before, after, threshold, unit)) {
                cutColumns(faint.isEmpty() ? area.x() + (gap->start + gap->end) / 2 : (inside.x() + faint.x()) / 2);
                return;
            }
        }
        // Windows or paragraphs one above the other: a horizontal gap taller than most of a line.
        const int rowGap = std::max(12 * unit, hasLines ? line : 0);
        if (const std::optional<Gap> gap = widestInnerRun(rows); gap && gap->width() >= rowGap) {
            const QRect inside(area.x(), area.y() + gap->start, area.width(), gap->width());
            const QRect faint = faintContent(gray, inside, unit);
            if (faint.isEmpty() || !across(faint, inside, false)) {
                cutRows(faint.isEmpty() ? area.y() + (gap->start + gap->end) / 2 : (inside.y() + faint.y()) / 2);
                return;
            }
        }
    }
    out.push_back({area, cell});
}

} // namespace

std::vector<int> TextBlocks::inkRunHeights(const std::vector<bool> &uniform)
{
    std::vector<int> heights;
    int start = -1;
    for (int i = 0; i <= int(uniform.size()); ++i) {
        const bool ink = i < int(uniform.size()) && !uniform[size_t(i)];
        if (ink && start < 0)
            start = i;
        if (!ink && start >= 0) {
            heights.push_back(i - start);
            start = -1;
        }
    }
    return heights;
}

int TextBlocks::contrast(const QImage &gray, const QRect &area)
{
    if (area.isEmpty())
        return 0;
    int histogram[256] = {};
    for (int y = area.top(); y < area.top() + area.height(); ++y) {
        const uchar *row = gray.constScanLine(y);
        for (int x = area.left(); x < area.left() + area.width(); ++x)
            ++histogram[row[x]];
    }
    const int background = int(std::max_element(std::begin(histogram), std::end(histogram)) - std::begin(histogram));
    // The distance that enough pixels reach: a thin line of small text holds a few dozen of them, stray pixels
    // (a cursor's corner, a speck) fewer.
    const qint64 enough = std::max<qint64>(6, qint64(area.width()) * area.height() / 2000);
    qint64 seen = 0;
    for (int distance = 255; distance > 0; --distance) {
        if (background - distance >= 0)
            seen += histogram[background - distance];
        if (background + distance <= 255)
            seen += histogram[background + distance];
        if (seen >= enough)
            return distance;
    }
    return 0;
}

int TextBlocks::inkThreshold(const QImage &gray, const QRect &area)
{
    const int c = contrast(gray, area);
    if (c < kFaintestText)
        return 256;
    return std::clamp(c / kThresholdShare, kFaintestEdge, kClearEdge);
}

std::vector<bool> TextBlocks::uniformRows(const QImage &gray, const QRect &area, int threshold)
{
    std::vector<bool> result(size_t(std::max(0, area.height())), true);
    for (int y = 0; y < area.height(); ++y) {
        const uchar *row = gray.constScanLine(area.y() + y) + area.x();
        const auto [lo, hi] = std::minmax_element(row, row + area.width());
        result[size_t(y)] = int(*hi) - int(*lo) < threshold;
    }
    return result;
}

std::vector<bool> TextBlocks::uniformColumns(const QImage &gray, const QRect &area, int threshold)
{
    std::vector<uchar> lo(size_t(std::max(0, area.width())), 255), hi(size_t(std::max(0, area.width())), 0);
    for (int y = 0; y < area.height(); ++y) {
        const uchar *row = gray.constScanLine(area.y() + y) + area.x();
        for (int x = 0; x < area.width(); ++x) {
            lo[size_t(x)] = std::min(lo[size_t(x)], row[x]);
            hi[size_t(x)] = std::max(hi[size_t(x)], row[x]);
        }
    }
    std::vector<bool> result(lo.size());
    for (size_t x = 0; x < lo.size(); ++x)
        result[x] = int(hi[x]) - int(lo[x]) < threshold;
    return result;
}

std::vector<TextBlocks::Block> TextBlocks::find(const QImage &gray, int unit)
{
    std::vector<Block> blocks;
    if (gray.isNull() || gray.format() != QImage::Format_Grayscale8)
        return blocks;
    cut(gray, gray.rect(), std::max(1, unit), 0, blocks);
    return blocks;
}
