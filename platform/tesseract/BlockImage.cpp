#include "platform/tesseract/BlockImage.h"

#include "platform/tesseract/TextBlocks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace BlockImage {

namespace {

using Histogram = std::array<qint64, 256>;

Histogram histogramOf(const QImage &gray, const QRect &area)
{
    Histogram histogram{};
    for (int y = area.top(); y < area.top() + area.height(); ++y) {
        const uchar *row = gray.constScanLine(y);
        for (int x = area.left(); x < area.left() + area.width(); ++x)
            ++histogram[row[x]];
    }
    return histogram;
}

// The median level of a row of `width` pixels.
int rowMedian(const uchar *row, int width)
{
    int histogram[256] = {};
    for (int x = 0; x < width; ++x)
        ++histogram[row[x]];
    int median = 0;
    for (int seen = 0; median < 255; ++median) {
        seen += histogram[median];
        if (seen * 2 >= width)
            break;
    }
    return median;
}

// The strongest difference in any channel between the RGB pixel `p` and the colour `c`.
int channelDistance(const uchar *p, const int c[3])
{
    return std::max({std::abs(p[0] - c[0]), std::abs(p[1] - c[1]), std::abs(p[2] - c[2])});
}

int modeOf(const Histogram &histogram)
{
    return int(std::max_element(histogram.begin(), histogram.end()) - histogram.begin());
}

// The rows [top, bottom) of the run of ink down column x through row y, where `ink(x, y)` holds; `height` rows in
// all.
template<typename Ink>
std::pair<int, int> columnRun(int x, int y, int height, Ink ink)
{
    int top = y;
    int bottom = y + 1;
    while (top > 0 && ink(x, top - 1))
        --top;
    while (bottom < height && ink(x, bottom))
        ++bottom;
    return {top, bottom};
}

// Spreads the marks of `marked` (one per pixel of `box`, row by row) from the pixels on `stack` to every pixel of
// `box` that `passable(x, y)` accepts and that joins them along rows and columns.
template<typename Passable>
void flood(const QRect &box, std::vector<char> &marked, std::vector<QPoint> &stack, Passable passable)
{
    auto local = [&box](const QPoint &p) {
        return size_t(p.y() - box.top()) * size_t(box.width()) + size_t(p.x() - box.left());
    };
    while (!stack.empty()) {
        const QPoint p = stack.back();
        stack.pop_back();
        for (const QPoint n : {QPoint(p.x() - 1, p.y()), QPoint(p.x() + 1, p.y()), QPoint(p.x(), p.y() - 1), QPoint(p.x(), p.y() + 1)}) {
            if (!box.contains(n) || marked[local(n)] || !passable(n.x(), n.y()))
                continue;
            marked[local(n)] = 1;
            stack.push_back(n);
        }
    }
}

} // namespace

int background(const QImage &gray, const QRect &area)
{
    return modeOf(histogramOf(gray, area));
}

QImage cut(const QImage &gray, const QRect &text, const QRect &cell, int margin)
{
    const int ground = background(gray, text);
    QImage piece(text.width() + 2 * margin, text.height() + 2 * margin, QImage::Format_Grayscale8);
    piece.fill(uint(ground));
    const QRect wanted = text.adjusted(-margin, -margin, margin, margin);
    const QRect taken = wanted.intersected(cell).intersected(gray.rect());
    for (int y = taken.top(); y < taken.top() + taken.height(); ++y)
        std::copy_n(gray.constScanLine(y) + taken.left(), taken.width(),
                    piece.scanLine(y - wanted.top()) + (taken.left() - wanted.left()));
    return piece;
}

QImage groundDistance(const QImage &rgb, const QRect &text, const QRect &cell, int margin, int unit)
{
    // The ground: the most common colour of the most common bin of colours at 5 bits a channel (so that a ground
    // of slightly varying colours counts as one).
    std::vector<quint32> bins(32 * 32 * 32, 0);
    const QRect area = text.intersected(rgb.rect());
    auto binOf = [](const uchar *p) { return size_t((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | (p[2] >> 3)); };
    for (int y = area.top(); y < area.top() + area.height(); ++y) {
        const uchar *row = rgb.constScanLine(y) + 3 * area.left();
        for (int x = 0; x < area.width(); ++x, row += 3)
            ++bins[binOf(row)];
    }
    const size_t mode = size_t(std::max_element(bins.begin(), bins.end()) - bins.begin());
    std::map<quint32, int> colours;
    for (int y = area.top(); y < area.top() + area.height(); ++y) {
        const uchar *row = rgb.constScanLine(y) + 3 * area.left();
        for (int x = 0; x < area.width(); ++x, row += 3) {
            if (binOf(row) == mode)
                ++colours[quint32(row[0]) << 16 | quint32(row[1]) << 8 | row[2]];
        }
    }
    quint32 common = 0xffffff;
    int most = -1;
    for (const auto &[colour, count] : colours) {
        if (count > most) {
            most = count;
            common = colour;
        }
    }
    const int ground[3] = {int(common >> 16 & 0xff), int(common >> 8 & 0xff), int(common & 0xff)};
    QImage piece(text.width() + 2 * margin, text.height() + 2 * margin, QImage::Format_Grayscale8);
    piece.fill(255u);
    const QRect wanted = text.adjusted(-margin, -margin, margin, margin);
    const QRect taken = wanted.intersected(cell).intersected(rgb.rect());
    for (int y = taken.top(); y < taken.top() + taken.height(); ++y) {
        const uchar *in = rgb.constScanLine(y) + 3 * taken.left();
        uchar *out = piece.scanLine(y - wanted.top()) + (taken.left() - wanted.left());
        for (int x = 0; x < taken.width(); ++x, in += 3) {
            out[x] = uchar(255 - std::min(255, channelDistance(in, ground)));
        }
    }
    // A bar of another ground inside the block (a selected word or row, a highlighted title) would come out as a
    // dark box with its text lost in it: within such a fill, each pixel is its distance from the fill's colour.
    const int width = piece.width();
    const int height = piece.height();
    const size_t size = size_t(width) * size_t(height);
    auto index = [width](int x, int y) { return size_t(y) * size_t(width) + size_t(x); };
    std::vector<char> ink(size, 0);
    for (int y = 0; y < height; ++y) {
        const uchar *row = piece.constScanLine(y);
        for (int x = 0; x < width; ++x)
            ink[index(x, y)] = row[x] <= 255 - kFillContrast ? 1 : 0;
    }
    const int lowest = kFillHeight * std::max(1, unit);
    std::vector<int> label(size, -1);
    std::vector<size_t> stack;
    std::vector<size_t> members; // of the shape being looked at
    int labels = 0;
    const uchar *rgbBits = rgb.constBits();
    const qsizetype rgbLine = rgb.bytesPerLine();
    const int takenLeft = taken.left(), takenTop = taken.top();
    const int takenRight = taken.left() + taken.width(), takenBottom = taken.top() + taken.height();
    auto colourAt = [&](int x, int y) -> const uchar * {
        const int sx = wanted.left() + x, sy = wanted.top() + y;
        if (sx < takenLeft || sy < takenTop || sx >= takenRight || sy >= takenBottom)
            return nullptr;
        return rgbBits + sy * rgbLine + 3 * sx;
    };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!ink[index(x, y)] || label[index(x, y)] >= 0)
                continue;
            // One shape of ink of one colour (text of another colour on it is not part of it), and its box.
            const uchar *seed = colourAt(x, y);
            if (!seed)
                continue;
            const int seedColour[3] = {seed[0], seed[1], seed[2]};
            auto sameColour = [&](int px, int py) {
                const uchar *c = colourAt(px, py);
                return c && channelDistance(c, seedColour) <= kFillSpread;
            };
            const int id = labels++;
            int left = x, right = x, top = y, bottom = y;
            label[index(x, y)] = id;
            stack.assign(1, index(x, y));
            members.clear();
            while (!stack.empty()) {
                const size_t i = stack.back();
                stack.pop_back();
                members.push_back(i);
                const int px = int(i % size_t(width)), py = int(i / size_t(width));
                left = std::min(left, px);
                right = std::max(right, px);
                top = std::min(top, py);
                bottom = std::max(bottom, py);
                for (const auto [nx, ny] : {std::pair{px - 1, py}, std::pair{px + 1, py}, std::pair{px, py - 1},
                                            std::pair{px, py + 1}}) {
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const size_t n = index(nx, ny);
                    if (ink[n] && label[n] < 0 && sameColour(nx, ny)) {
                        label[n] = id;
                        stack.push_back(n);
                    }
                }
            }
            // A fill: at least a line high, half as wide again as tall (no letter is, however heavy), covering a
            // good part of its box even where dense Hangul stands on it.
            const int bw = right - left + 1, bh = bottom - top + 1;
            if (bh < lowest || 2 * bw < 3 * bh || qint64(members.size()) * 100 < qint64(bw) * bh * kFillCover)
                continue;
            // ...and square-cornered, as a selection is: it reaches into the corners of its box, all but one
            // where a letter fills it (a round icon leaves them empty).
            const int corner = std::max(1, bh / 8);
            auto reaches = [&](int cx, int cy, int dx, int dy) {
                for (int i = 0; i < corner; ++i)
                    for (int j = 0; j < corner; ++j)
                        if (label[index(cx + i * dx, cy + j * dy)] == id)
                            return true;
                return false;
            };
            if (int(reaches(left, top, 1, 1)) + int(reaches(right, top, -1, 1)) + int(reaches(left, bottom, 1, -1)) +
                    int(reaches(right, bottom, -1, -1)) < 3)
                continue;
            // Its colour: the most common one of its pixels.
            std::map<quint32, int> counts;
            for (const size_t i : members) {
                if (const uchar *c = colourAt(int(i % size_t(width)), int(i / size_t(width))))
                    ++counts[quint32(c[0]) << 16 | quint32(c[1]) << 8 | c[2]];
            }
            if (counts.empty())
                continue;
            const quint32 fill =
                std::max_element(counts.begin(), counts.end(), [](const auto &a, const auto &b) { return a.second < b.second; })->first;
            const int f[3] = {int(fill >> 16 & 0xff), int(fill >> 8 & 0xff), int(fill & 0xff)};
            // What it holds: the pixels of its box between its leftmost and rightmost pixels of their row or its
            // topmost and bottommost of their column (its text, even where a letter reaches its edge).
            std::vector<int> rowFirst(size_t(bh), right + 1), rowLast(size_t(bh), left - 1);
            std::vector<int> columnFirst(size_t(bw), bottom + 1), columnLast(size_t(bw), top - 1);
            for (const size_t i : members) {
                const int px = int(i % size_t(width)), py = int(i / size_t(width));
                rowFirst[size_t(py - top)] = std::min(rowFirst[size_t(py - top)], px);
                rowLast[size_t(py - top)] = std::max(rowLast[size_t(py - top)], px);
                columnFirst[size_t(px - left)] = std::min(columnFirst[size_t(px - left)], py);
                columnLast[size_t(px - left)] = std::max(columnLast[size_t(px - left)], py);
            }
            std::vector<char> outside(size_t(bw) * size_t(bh), 0);
            auto local = [&](int px, int py) { return size_t(py - top) * size_t(bw) + size_t(px - left); };
            for (int py = top; py <= bottom; ++py)
                for (int px = left; px <= right; ++px)
                    outside[local(px, py)] = (px < rowFirst[size_t(py - top)] || px > rowLast[size_t(py - top)]) &&
                                             (py < columnFirst[size_t(px - left)] || py > columnLast[size_t(px - left)]);
            // ...and holds something: a heavy letter holds nothing, or only its counters.
            const qint64 holes = qint64(bw) * bh - qint64(members.size()) - qint64(std::count(outside.begin(), outside.end(), 1));
            if (holes * 100 < qint64(bw) * bh * kFillContent)
                continue;
            // Its anti-aliased rim, around it and along the text it holds, goes over to white.
            const int rim = std::max(1, unit);
            for (int py = std::max(0, top - rim); py <= std::min(height - 1, bottom + rim); ++py) {
                uchar *out = piece.scanLine(py);
                for (int px = std::max(0, left - rim); px <= std::min(width - 1, right + rim); ++px) {
                    if (label[index(px, py)] == id)
                        continue;
                    bool nearFill = false;
                    for (int dy = -rim; dy <= rim && !nearFill; ++dy)
                        for (int dx = -rim; dx <= rim && !nearFill; ++dx) {
                            const int qx = px + dx, qy = py + dy;
                            nearFill = qx >= 0 && qy >= 0 && qx < width && qy < height && label[index(qx, qy)] == id;
                        }
                    const bool inside = px >= left && px <= right && py >= top && py <= bottom && !outside[local(px, py)];
                    if (nearFill && !inside)
                        out[px] = 255;
                }
            }
            for (int py = top; py <= bottom; ++py) {
                uchar *out = piece.scanLine(py);
                for (int px = left; px <= right; ++px) {
                    if (outside[local(px, py)])
                        continue;
                    const uchar *c = colourAt(px, py);
                    if (!c)
                        continue;
                    out[px] = uchar(255 - std::min(255, channelDistance(c, f)));
                }
            }
        }
    }
    return piece;
}

bool lightOnDark(const QImage &gray)
{
    const Histogram histogram = histogramOf(gray, gray.rect());
    const int ground = modeOf(histogram);
    const int threshold = std::min(255, TextBlocks::inkThreshold(gray, gray.rect()));
    qint64 darker = 0, lighter = 0;
    for (int v = 0; v <= ground - threshold; ++v)
        darker += histogram[size_t(v)];
    for (int v = ground + threshold; v < 256; ++v)
        lighter += histogram[size_t(v)];
    return lighter > darker;
}

QImage normalised(const QImage &gray)
{
    if (gray.isNull())
        return gray;
    QImage image = gray;
    if (lightOnDark(image))
        image.invertPixels();
    const int threshold = TextBlocks::inkThreshold(image, image.rect());
    if (threshold > 255)
        return image;
    // Rows holding ink: a pixel darker than the row's median by the threshold, outside the columns that are ink
    // nearly all the way down (the frame of a window, a rule between panes: they would join every line into one).
    const int height = image.height();
    const int width = image.width();
    std::vector<int> medians(size_t(height), 255);
    for (int y = 0; y < height; ++y)
        medians[size_t(y)] = rowMedian(image.constScanLine(y), width);
    std::vector<int> inkRows(size_t(width), 0);
    for (int y = 0; y < height; ++y) {
        const uchar *row = image.constScanLine(y);
        for (int x = 0; x < width; ++x)
            inkRows[size_t(x)] += medians[size_t(y)] - int(row[x]) >= threshold ? 1 : 0;
    }
    // Rows [from, to) holding ink at `level` apart from their median.
    auto inkRowsAt = [&](int from, int to, int level) {
        std::vector<std::pair<int, int>> found;
        for (int y = from; y < to; ++y) {
            const uchar *row = image.constScanLine(y);
            bool ink = false;
            for (int x = 0; x < width && !ink; ++x)
                ink = medians[size_t(y)] - int(row[x]) >= level && inkRows[size_t(x)] * 10 < height * 9;
            if (!ink)
                continue;
            if (!found.empty() && found.back().second == y)
                found.back().second = y + 1;
            else
                found.emplace_back(y, y + 1);
        }
        return found;
    };
    struct Run {
        int top, bottom; // rows [top, bottom)
        int threshold;   // the contrast that counts as its ink
    };
    std::vector<Run> runs;
    for (const auto &[top, bottom] : inkRowsAt(0, height, threshold))
        runs.push_back({top, bottom, threshold});
    // Between the runs, text far lighter than the block's darkest (a disabled item among enabled ones) is a run of
    // its own, found at the contrast of its own gap; one at least half as tall as the block's lines, so that a
    // frame's edge or a ring's rim is not taken for a line.
    if (!runs.empty()) {
        std::vector<int> heights;
        for (const Run &run : runs)
            heights.push_back(run.bottom - run.top);
        std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
        const int shortest = std::max(4, heights[heights.size() / 2] / 2);
        std::vector<Run> faint;
        for (size_t i = 0; i <= runs.size(); ++i) {
            const int from = i == 0 ? 0 : runs[i - 1].bottom;
            const int to = i == runs.size() ? height : runs[i].top;
            if (to - from < shortest)
                continue;
            const int level = TextBlocks::inkThreshold(image, QRect(0, from, width, to - from));
            if (level >= threshold)
                continue;
            for (const auto &[top, bottom] : inkRowsAt(from, to, level))
                if (bottom - top >= shortest && top > from && bottom < to)
                    faint.push_back({top, bottom, level});
        }
        runs.insert(runs.end(), faint.begin(), faint.end());
        std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.top < b.top; });
    }
    // Each run of ink rows, up to the middle of the gaps around it, is stretched on its own: its ground to white,
    // its darkest ink to black, so that a grey hint under a black heading comes out as black as the heading.
    // The level below which a few of the ink pixels of `histogram` lie (a stray dark pixel does not set it); the
    // ground when nothing is ink.
    auto darkestOf = [](const Histogram &histogram, int ground, int level) {
        qint64 inkPixels = 0;
        for (int v = 0; v <= ground - level; ++v)
            inkPixels += histogram[size_t(v)];
        if (inkPixels == 0)
            return ground;
        int darkest = 0;
        for (qint64 seen = 0; darkest < ground; ++darkest) {
            seen += histogram[size_t(darkest)];
            if (seen * 20 >= inkPixels)
                break;
        }
        return darkest;
    };
    auto stretch = [&](const QRect &segment, int level) {
        const Histogram histogram = histogramOf(image, segment);
        const int ground = modeOf(histogram);
        const int darkest = darkestOf(histogram, ground, level);
        if (darkest == ground || (darkest == 0 && ground == 255))
            return; // no ink, or black on white already
        std::array<uchar, 256> map{};
        for (int v = 0; v < 256; ++v)
            map[size_t(v)] = uchar(std::clamp((v - darkest) * 255 / std::max(1, ground - darkest), 0, 255));
        for (int y = segment.top(); y < segment.top() + segment.height(); ++y) {
            uchar *row = image.scanLine(y);
            for (int x = segment.left(); x < segment.left() + segment.width(); ++x)
                row[x] = map[row[x]];
        }
    };
    // A run is cut further where words far apart differ much in darkness (a grey placeholder beside a black
    // label, a dim word among bright ones in a terminal), so that each part is stretched on its own.
    std::vector<bool> inkColumn(size_t(width), false);
    for (size_t i = 0; i < runs.size(); ++i) {
        const int top = i == 0 ? 0 : (runs[i - 1].bottom + runs[i].top) / 2;
        const int bottom = i + 1 == runs.size() ? height : (runs[i].bottom + runs[i + 1].top) / 2;
        const int runTop = runs[i].top, runBottom = runs[i].bottom, level = runs[i].threshold;
        std::fill(inkColumn.begin(), inkColumn.end(), false);
        for (int y = runTop; y < runBottom; ++y) {
            const uchar *row = image.constScanLine(y);
            for (int x = 0; x < width; ++x)
                if (medians[size_t(y)] - int(row[x]) >= level)
                    inkColumn[size_t(x)] = true;
        }
        // The words of the run, grouped where they are closer than a third of the line's height.
        struct Piece {
            int left, right; // ink columns [left, right)
            int darkest;
        };
        std::vector<Piece> pieces;
        const int wideGap = std::max(2, (runBottom - runTop) * 3 / 10);
        for (int x = 0; x < width; ++x) {
            if (!inkColumn[size_t(x)])
                continue;
            int end = x + 1;
            for (int last = x; end < width && end - last <= wideGap; ++end)
                if (inkColumn[size_t(end)])
                    last = end;
            while (end > x + 1 && !inkColumn[size_t(end - 1)])
                --end;
            const Histogram histogram = histogramOf(image, QRect(x, runTop, end - x, runBottom - runTop));
            pieces.push_back({x, end, darkestOf(histogram, modeOf(histogram), level)});
            x = end;
        }
        // Neighbouring pieces of about the same darkness stay together. A group narrower than a few letters and
        // lighter than a group beside it (an icon's outline, a frame's side, a lone mark) goes with the darker
        // one: stretched on its own it would come out as black as text.
        std::vector<std::pair<size_t, size_t>> groups; // pieces [first, last]
        for (size_t p = 0; p < pieces.size(); ++p) {
            if (!groups.empty() && std::abs(pieces[p].darkest - pieces[groups.back().first].darkest) <= kSameInk)
                groups.back().second = p;
            else
                groups.emplace_back(p, p);
        }
        const int fewLetters = 2 * (runBottom - runTop);
        auto darkestOfGroup = [&](const std::pair<size_t, size_t> &g) {
            int d = 255;
            for (size_t p = g.first; p <= g.second; ++p)
                d = std::min(d, pieces[p].darkest);
            return d;
        };
        for (size_t g = 0; g < groups.size() && groups.size() > 1;) {
            const bool narrow = pieces[groups[g].second].right - pieces[groups[g].first].left < fewLetters;
            const int own = darkestOfGroup(groups[g]);
            const int before = g > 0 ? darkestOfGroup(groups[g - 1]) : 256;
            const int after = g + 1 < groups.size() ? darkestOfGroup(groups[g + 1]) : 256;
            if (!narrow || own <= std::min(before, after)) {
                ++g;
                continue;
            }
            if (before <= after)
                groups[g - 1].second = groups[g].second;
            else
                groups[g + 1].first = groups[g].first;
            groups.erase(groups.begin() + long(g));
            g = g > 0 ? g - 1 : 0;
        }
        int left = 0;
        for (size_t g = 0; g < groups.size(); ++g) {
            const int right = g + 1 < groups.size()
                                  ? (pieces[groups[g].second].right + pieces[groups[g + 1].first].left) / 2
                                  : width;
            stretch(QRect(left, top, right - left, bottom - top), level);
            left = right;
        }
        if (groups.empty())
            stretch(QRect(0, top, width, bottom - top), level);
    }
    return image;
}

QImage withoutCursorBlocks(QImage gray, int unit)
{
    unit = std::max(1, unit);
    const int minHeight = kCursorHeight * unit;
    const int edge = 2 * unit; // the thickest side of an outlined block
    const int width = gray.width();
    const int height = gray.height();
    const uchar *bits = gray.constBits();
    const qsizetype line = gray.bytesPerLine();
    auto inkAt = [bits, line](int x, int y) { return bits[y * line + x] < 128; };
    auto blank = [&](int y, int left, int right) {
        if (y < 0 || y >= height)
            return true;
        for (int x = std::max(0, left); x < std::min(width, right); ++x) {
            if (inkAt(x, y))
                return false;
        }
        return true;
    };
    auto full = [&](int y, int left, int right) {
        for (int x = left; x < right; ++x) {
            if (!inkAt(x, y))
                return false;
        }
        return true;
    };
    // Whether row y between left and right is a block's side walls only: ink at both ends, none inside.
    auto walls = [&](int y, int left, int right) {
        int l = left, r = right;
        while (l < right && inkAt(l, y))
            ++l;
        while (r > l && inkAt(r - 1, y))
            --r;
        return l > left && r < right && l - left <= edge && right - r <= edge && blank(y, l, r);
    };
    // Whether the strokes near a block (within a few of its widths on either side) that run through its rows reach
    // beyond its top and bottom by more than a quarter of its height in all: a cursor covers the whole height of
    // its line's cells, and the letters beside it lie within that, while a square of a letter is shorter than the
    // letter's other strokes, or its neighbours'.
    auto besideTallerStrokes = [&](int left, int top, int right, int bottom) {
        const int reach = 4 * (right - left);
        int highest = top;
        int lowest = bottom;
        for (int x = std::max(0, left - reach); x < std::min(width, right + reach); ++x) {
            if (x >= left - 1 && x <= right)
                continue;
            for (int y = top; y < bottom; ++y) {
                if (!inkAt(x, y))
                    continue;
                const auto [from, to] = columnRun(x, y, height, inkAt);
                highest = std::min(highest, from);
                lowest = std::max(lowest, to);
                y = to;
            }
        }
        return (top - highest) + (lowest - bottom) > (bottom - top) / 4;
    };
    std::vector<QRect> blocks;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width;) {
            if (!inkAt(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < width && inkAt(end, y))
                ++end;
            const int left = x, right = end;
            x = end;
            // A top edge: a run of ink with nothing above it and nothing just beside it.
            if ((right - left) * 4 < minHeight || !blank(y - 1, left - 1, right + 1))
                continue;
            int bottom = y + 1;
            bool hollow = false;
            while (bottom < height && (full(bottom, left, right) || (walls(bottom, left, right) && (hollow = true))) &&
                   (left == 0 || !inkAt(left - 1, bottom)) && (right == width || !inkAt(right, bottom)))
                ++bottom;
            const int h = bottom - y;
            const int w = right - left;
            if (h < minHeight || w * 5 < 2 * h || w > 2 * h || !blank(bottom, left - 1, right + 1))
                continue;
            if (hollow && !full(bottom - 1, left, right))
                continue; // an outline is closed at the bottom too
            if (besideTallerStrokes(left, y, right, bottom))
                continue; // a part of a letter (the square of Hangul's 마 beside its vowel's stem)
            blocks.emplace_back(left, y, w, h);
        }
    }
    for (const QRect &r : blocks) {
        const QRect around = r.adjusted(-1, -1, 1, 1).intersected(gray.rect());
        for (int y = around.top(); y < around.top() + around.height(); ++y)
            std::fill_n(gray.scanLine(y) + around.left(), around.width(), uchar(255));
    }
    return gray;
}

QImage withoutPictures(QImage gray, int unit)
{
    const int width = gray.width();
    const int height = gray.height();
    const int minHeight = kPictureHeight * std::max(1, unit);
    if (width == 0 || height < minHeight)
        return gray;
    const size_t size = size_t(width) * size_t(height);
    auto at = [width](int x, int y) { return size_t(y) * size_t(width) + size_t(x); };
    // Each ink pixel's distance (in pixels, along rows, columns and diagonals) to the nearest pixel of ground.
    std::vector<quint16> depth(size, 0);
    for (int y = 0; y < height; ++y) {
        const uchar *row = gray.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            if (row[x] >= 128)
                continue;
            quint16 d = 0;
            if (x > 0 && y > 0)
                d = std::min({depth[at(x - 1, y)], depth[at(x, y - 1)], depth[at(x - 1, y - 1)],
                              x + 1 < width ? depth[at(x + 1, y - 1)] : quint16(0)});
            depth[at(x, y)] = quint16(d + 1);
        }
    }
    for (int y = height - 1; y >= 0; --y) {
        for (int x = width - 1; x >= 0; --x) {
            quint16 &d = depth[at(x, y)];
            if (d == 0)
                continue;
            const quint16 right = x + 1 < width ? depth[at(x + 1, y)] : 0;
            const quint16 below = y + 1 < height ? depth[at(x, y + 1)] : 0;
            const quint16 belowRight = x + 1 < width && y + 1 < height ? depth[at(x + 1, y + 1)] : 0;
            const quint16 belowLeft = x > 0 && y + 1 < height ? depth[at(x - 1, y + 1)] : 0;
            d = std::min<quint16>(d, quint16(std::min({right, below, belowRight, belowLeft}) + 1));
        }
    }
    // The shapes of ink (8-connected), with their box and their thickest part.
    std::vector<int> label(size, -1);
    std::vector<QRect> pictures;
    struct Shape {
        QRect box;
        int thickest;
    };
    std::vector<Shape> shapes;
    std::vector<size_t> stack;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (depth[at(x, y)] == 0 || label[at(x, y)] >= 0)
                continue;
            int left = x, right = x, top = y, bottom = y;
            quint16 thickest = 0;
            label[at(x, y)] = 1;
            stack.assign(1, at(x, y));
            while (!stack.empty()) {
                const size_t i = stack.back();
                stack.pop_back();
                const int px = int(i % size_t(width)), py = int(i / size_t(width));
                left = std::min(left, px);
                right = std::max(right, px);
                top = std::min(top, py);
                bottom = std::max(bottom, py);
                thickest = std::max(thickest, depth[i]);
                for (int ny = std::max(0, py - 1); ny <= std::min(height - 1, py + 1); ++ny) {
                    for (int nx = std::max(0, px - 1); nx <= std::min(width - 1, px + 1); ++nx) {
                        const size_t n = at(nx, ny);
                        if (depth[n] > 0 && label[n] < 0) {
                            label[n] = 1;
                            stack.push_back(n);
                        }
                    }
                }
            }
            const int h = bottom - top + 1;
            if (h >= 2 * unit)
                shapes.push_back({QRect(QPoint(left, top), QPoint(right, bottom)), int(thickest)});
        }
    }
    // The height of most shapes: the letters'.
    std::vector<int> heights;
    for (const Shape &shape : shapes)
        heights.push_back(shape.box.height());
    int letters = 0;
    if (!heights.empty()) {
        std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
        letters = heights[heights.size() / 2];
    }
    // The share (percent) of the box `r` that ink encloses: ground that no path of ground inside the box leads
    // from the box's edge to.
    std::vector<char> open;
    auto enclosed = [&](const QRect &r) {
        open.assign(size_t(r.width()) * size_t(r.height()), 0);
        auto local = [&r](int x, int y) { return size_t(y - r.top()) * size_t(r.width()) + size_t(x - r.left()); };
        std::vector<QPoint> stack;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const bool edge = y == r.top() || y == r.bottom() || x == r.left() || x == r.right();
                if (edge && depth[at(x, y)] == 0) {
                    open[local(x, y)] = 1;
                    stack.emplace_back(x, y);
                }
            }
        }
        flood(r, open, stack, [&](int x, int y) { return depth[at(x, y)] == 0; });
        qint64 inside = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                inside += depth[at(x, y)] == 0 && !open[local(x, y)] ? 1 : 0;
        return int(inside * 100 / (qint64(r.width()) * r.height()));
    };
    for (const Shape &shape : shapes) {
        const int h = shape.box.height();
        const int w = shape.box.width();
        if (h < minHeight || w > kPictureAspect * h)
            continue;
        // Solid (no stroke of even the boldest letters is that thick), or an outline standing several times as
        // tall as the letters beside it, or one that stands taller than they do and encloses most of its box (a
        // page, a speech bubble: the holes of letters are smaller).
        const bool outline = shapes.size() >= 4 &&
                             (h >= kPictureLetters * letters ||
                              (h * 10 >= kOutlineLetters * letters && enclosed(shape.box) >= kOutlineEnclosed));
        if (2 * shape.thickest * 100 >= kPictureFill * h || outline)
            pictures.push_back(shape.box);
    }
    // Each picture goes with all that lies in its box and the lighter parts of it around its box (the pale side
    // of an outline, a shadow): whatever is not ground and joins it, a quarter of its height around at most.
    const QImage before = gray;
    std::vector<char> seen;
    for (const QRect &r : pictures) {
        const int reach = std::max(unit, r.height() / 4);
        const QRect around = r.adjusted(-reach, -reach, reach, reach).intersected(gray.rect());
        seen.assign(size_t(around.width()) * size_t(around.height()), 0);
        auto local = [&around](int x, int y) { return size_t(y - around.top()) * size_t(around.width()) + size_t(x - around.left()); };
        std::vector<QPoint> stack;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                seen[local(x, y)] = 1;
                stack.emplace_back(x, y);
            }
        flood(around, seen, stack,
              [&before](int x, int y) { return before.constScanLine(y)[x] <= 255 - TextBlocks::kFaintestEdge; });
        for (int y = around.top(); y < around.top() + around.height(); ++y) {
            uchar *row = gray.scanLine(y);
            for (int x = around.left(); x < around.left() + around.width(); ++x)
                if (seen[local(x, y)])
                    row[x] = 255;
        }
    }
    return gray;
}

QImage withoutRules(QImage gray, int unit)
{
    unit = std::max(1, unit);
    const int width = gray.width();
    const int height = gray.height();
    const int thickest = kRuleThickness * unit;
    const int step = TextBlocks::kFaintestEdge; // how much lighter the ground on both sides must be
    const uchar *bits = gray.constBits();
    const qsizetype line = gray.bytesPerLine();
    auto at = [bits, line](int x, int y) { return int(bits[y * line + x]); };
    // Whether (x, y) lies on a thin line across the direction (dx, dy): lighter pixels on both sides of it, the
    // line between them at most `thickest` (and its anti-aliased edges) thick. The level of the lighter side is
    // what the pixel becomes.
    auto ridge = [&](int x, int y, int dx, int dy, int &ground) {
        const int v = at(x, y);
        if (v > 255 - step)
            return false;
        for (int before = 1; before <= thickest + 1; ++before) {
            const int bx = x - before * dx, by = y - before * dy;
            if (bx < 0 || by < 0)
                return false;
            if (at(bx, by) < v + step)
                continue;
            for (int after = 1; before + after <= thickest + 2; ++after) {
                const int ax = x + after * dx, ay = y + after * dy;
                if (ax >= width || ay >= height)
                    return false;
                if (at(ax, ay) >= v + step) {
                    ground = std::max(at(bx, by), at(ax, ay));
                    return true;
                }
            }
            return false;
        }
        return false;
    };
    // Whether a letter's stroke stands just beyond one end of the run [from, to) of row y: ink that runs through
    // the row and about as far above it as below, no taller than a letter. A row of dashes in a line of text
    // ("drwx------" in a terminal's narrow font, whose dashes touch) ends at one; a rule ends at nothing, at a
    // corner of its frame or at another rule, and an underline at descenders that reach far more above it than
    // below.
    auto besideLetter = [&](int y, int from, int to) {
        const int reach = 2 * unit;
        auto stroke = [&](int x) {
            if (x < 0 || x >= width || at(x, y) > 255 - step)
                return false;
            const auto [top, bottom] = columnRun(x, y, height, [&](int cx, int cy) { return at(cx, cy) <= 255 - step; });
            const int above = y - top;
            const int below = bottom - 1 - y;
            return above >= unit && below >= unit && std::min(above, below) * 2 >= std::max(above, below) &&
                   bottom - top <= kLetterStroke * unit;
        };
        for (int d = 1; d <= reach; ++d) {
            if (stroke(from - d) || stroke(to - 1 + d))
                return true;
        }
        return false;
    };
    std::vector<int> replacement(size_t(width) * size_t(height), -1);
    std::vector<int> levels;
    // A rule is a long run of such pixels: where a letter's stroke crosses it (or a row of dashes, bridged by the
    // smoothing of an enlarged picture, meets a letter), the ink is no thin line and the run ends.
    auto scan = [&](int lines, int length, int minimum, auto pixel, int dx, int dy, bool across) {
        for (int line = 0; line < lines; ++line) {
            int start = 0;
            levels.clear();
            for (int i = 0; i <= length; ++i) {
                int ground = 0;
                const auto [x, y] = pixel(line, std::min(i, length - 1));
                if (i < length && ridge(x, y, dx, dy, ground)) {
                    levels.push_back(ground);
                    continue;
                }
                if (i - start >= minimum && !(across && besideLetter(line, start, i))) {
                    for (int j = start; j < i; ++j) {
                        const auto [rx, ry] = pixel(line, j);
                        replacement[size_t(ry) * size_t(width) + size_t(rx)] = levels[size_t(j - start)];
                    }
                }
                start = i + 1;
                levels.clear();
            }
        }
    };
    if (width == 0 || height == 0)
        return gray;
    scan(height, width, kRuleLength * unit, [](int line, int i) { return std::pair{i, line}; }, 0, 1, true);
    scan(width, height, 2 * kRuleLength * unit, [](int line, int i) { return std::pair{line, i}; }, 1, 0, false);
    for (int y = 0; y < height; ++y) {
        uchar *row = gray.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const int r = replacement[size_t(y) * size_t(width) + size_t(x)];
            if (r >= 0)
                row[x] = uchar(r);
        }
    }
    return gray;
}

std::vector<std::pair<int, int>> inkRuns(const QImage &gray)
{
    std::vector<std::pair<int, int>> runs;
    int start = -1;
    for (int y = 0; y < gray.height(); ++y) {
        const uchar *row = gray.constScanLine(y);
        const int median = rowMedian(row, gray.width());
        const auto [lowest, highest] = std::minmax_element(row, row + gray.width());
        const bool ink = gray.width() > 0 && (median - int(*lowest) >= kInk || int(*highest) - median >= kInk);
        if (ink && start < 0)
            start = y;
        if (!ink && start >= 0) {
            runs.emplace_back(start, y);
            start = -1;
        }
    }
    if (start >= 0)
        runs.emplace_back(start, gray.height());
    return runs;
}

double inkFill(const QImage &gray, std::pair<int, int> rows)
{
    const int top = std::clamp(rows.first, 0, gray.height());
    const int bottom = std::clamp(rows.second, top, gray.height());
    int left = gray.width(), right = -1;
    qint64 ink = 0;
    for (int y = top; y < bottom; ++y) {
        const uchar *row = gray.constScanLine(y);
        for (int x = 0; x < gray.width(); ++x) {
            if (row[x] < 255 - kInk) {
                ++ink;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    if (right < left)
        return 0.0;
    return double(ink) / double(qint64(right - left + 1) * (bottom - top));
}

} // namespace BlockImage
