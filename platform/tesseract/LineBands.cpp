#include "platform/tesseract/LineBands.h"

#include <algorithm>
#include <climits>

namespace LineBands {

namespace {

int medianHeight(const std::vector<Span> &spans)
{
    if (spans.empty())
        return 0;
    std::vector<int> heights;
    for (const Span &s : spans)
        heights.push_back(s.second - s.first);
    // The lower median: of a line and a picture beside it, the line's height.
    std::nth_element(heights.begin(), heights.begin() + long((heights.size() - 1) / 2), heights.end());
    return heights[(heights.size() - 1) / 2];
}

// The lines `inkRuns` show within the tall span `tall`: runs clipped to it, each too short to be a line joined to
// its nearer neighbour.
std::vector<Span> linesWithin(const Span &tall, const std::vector<Span> &inkRuns, int median)
{
    std::vector<Span> pieces;
    for (const Span &run : inkRuns) {
        const Span clipped{std::max(run.first, tall.first), std::min(run.second, tall.second)};
        if (clipped.second > clipped.first)
            pieces.push_back(clipped);
    }
    const int shortest = median * kPartOfLinePercent / 100;
    for (bool merged = true; merged && pieces.size() > 1;) {
        merged = false;
        for (size_t i = 0; i < pieces.size(); ++i) {
            if (pieces[i].second - pieces[i].first >= shortest)
                continue;
            const int above = i > 0 ? pieces[i].first - pieces[i - 1].second : INT_MAX;
            const int below = i + 1 < pieces.size() ? pieces[i + 1].first - pieces[i].second : INT_MAX;
            const size_t into = above <= below ? i - 1 : i + 1;
            pieces[into] = {std::min(pieces[into].first, pieces[i].first), std::max(pieces[into].second, pieces[i].second)};
            pieces.erase(pieces.begin() + long(i));
            merged = true;
            break;
        }
    }
    return pieces;
}

} // namespace

bool isTall(const Span &line, const std::vector<Span> &lines)
{
    return line.second - line.first > kTallerThanLines * medianHeight(lines);
}

std::vector<Span> textLines(std::vector<Span> layoutLines, const std::vector<Span> &inkRuns)
{
    std::erase_if(layoutLines, [](const Span &s) { return s.second <= s.first; });
    if (layoutLines.empty())
        return {};
    const int median = medianHeight(layoutLines);
    std::vector<Span> kept;
    std::vector<Span> tall;
    for (const Span &s : layoutLines)
        (s.second - s.first > kTallerThanLines * median ? tall : kept).push_back(s);
    for (const Span &t : tall) {
        const bool framesLines = std::any_of(kept.begin(), kept.end(), [&t](const Span &s) {
            const int middle = (s.first + s.second) / 2;
            return middle >= t.first && middle < t.second;
        });
        if (framesLines)
            continue;
        const std::vector<Span> within = linesWithin(t, inkRuns, median);
        if (within.size() > 1)
            kept.insert(kept.end(), within.begin(), within.end());
        else
            kept.push_back(t);
    }
    std::sort(kept.begin(), kept.end());
    auto tallSpan = [median](const Span &s) { return s.second - s.first > kTallerThanLines * median; };
    std::vector<Span> lines;
    for (const Span &s : kept) {
        if (!lines.empty()) {
            Span &last = lines.back();
            const int overlap = std::min(last.second, s.second) - std::max(last.first, s.first);
            const int shorter = std::min(last.second - last.first, s.second - s.first);
            // A tall box kept whole (a picture and the line beside it) is no place to cut a line it overlaps.
            if (overlap * 100 > shorter * kSameLineOverlapPercent || (overlap > 0 && (tallSpan(last) || tallSpan(s)))) {
                last.second = std::max(last.second, s.second);
                continue;
            }
        }
        lines.push_back(s);
    }
    return lines;
}

std::vector<Span> balanced(const std::vector<Span> &lines, int height, int maxBands)
{
    const int count = std::min<int>(std::max(1, maxBands), int(lines.size()));
    if (count <= 1)
        return {{0, height}};
    std::vector<Span> result;
    int top = 0;
    for (int band = 0; band < count; ++band) {
        // Five lines in two bands end at indexes 1 and 4, giving 2 and 3 lines. As count never
        // exceeds the number of lines, no band is left without one.
        const size_t last = size_t((band + 1) * int(lines.size()) / count) - 1; // the band's last line
        int bottom = height;
        if (band + 1 < count)
            bottom = std::clamp((lines[last].second + lines[last + 1].first) / 2, top + 1, height - 1);
        result.emplace_back(top, bottom);
        top = bottom;
    }
    return result;
}

bool cutsAtLayoutLines(const QString &model)
{
    return !model.startsWith(QLatin1String("tha"));
}

std::vector<Span> forModel(const QString &model, const std::vector<Span> &layoutLines,
                           const std::vector<Span> &gapLines, const std::vector<Span> &inkRuns, int height,
                           int maxBands)
{
    if (cutsAtLayoutLines(model)) {
        const std::vector<Span> lines = textLines(layoutLines, inkRuns);
        if (!lines.empty())
            return balanced(lines, height, maxBands);
    }
    return balanced(gapLines, height, maxBands);
}

} // namespace LineBands
