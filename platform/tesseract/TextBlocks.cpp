#include "platform/tesseract/TextBlocks.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kMaxDepth = 12;
constexpr int kTallestLine = 200; // no text line is taller than this (at one pixel per unit)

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
    for (int i = 0; i <= int(flags.size()); ++i) {
        const bool on = i < int(flags.size()) && flags[size_t(i)];
        if (on && start < 0)
            start = i;
        if (!on && start >= 0) {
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

void cut(const QImage &gray, const QRect &cell, int unit, int depth, std::vector<TextBlocks::Block> &out)
{
    // Each part is judged by its own contrast: a faint hint set apart from a black heading is found too.
    const int threshold = TextBlocks::inkThreshold(gray, cell);
    if (threshold > 255)
        return;
    const QRect area = trimmed(gray, cell, threshold);
    if (area.isEmpty() || area.width() < 4 * unit || area.height() < 4 * unit)
        return;
    if (depth < kMaxDepth) {
        const std::vector<bool> rows = TextBlocks::uniformRows(gray, area, threshold);
        const int line = medianLineHeight(rows);
        const bool hasLines = line > 0 && line <= kTallestLine * unit;
        // Columns and windows side by side: a vertical gap wider than the lines are tall (words are closer).
        const int columnGap = std::max(16 * unit, hasLines ? line * 12 / 10 : 0);
        const std::vector<bool> columns = TextBlocks::uniformColumns(gray, area, threshold);
        if (const std::optional<Gap> gap = widestInnerRun(columns); gap && gap->width() >= columnGap) {
            const int middle = area.x() + (gap->start + gap->end) / 2;
            cut(gray, QRect(cell.x(), cell.y(), middle - cell.x(), cell.height()), unit, depth + 1, out);
            cut(gray, QRect(middle, cell.y(), cell.x() + cell.width() - middle, cell.height()), unit, depth + 1, out);
            return;
        }
        // Windows or paragraphs one above the other: a horizontal gap taller than most of a line.
        const int rowGap = std::max(12 * unit, hasLines ? line : 0);
        if (const std::optional<Gap> gap = widestInnerRun(rows); gap && gap->width() >= rowGap) {
            const int middle = area.y() + (gap->start + gap->end) / 2;
            cut(gray, QRect(cell.x(), cell.y(), cell.width(), middle - cell.y()), unit, depth + 1, out);
            cut(gray, QRect(cell.x(), middle, cell.width(), cell.y() + cell.height() - middle), unit, depth + 1, out);
            return;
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
