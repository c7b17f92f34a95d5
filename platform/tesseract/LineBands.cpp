/*
 * Divides a height into bands whose cuts fall between text lines. forModel() picks the line
 * source, textLines() cleans up layout lines when they are used, and balanced() spreads the lines
 * over bands that join without gaps from 0 to the full height.
 */
#include "platform/tesseract/LineBands.h"

#include <algorithm>

namespace LineBands {

std::vector<Span> textLines(std::vector<Span> layoutLines)
{
    std::erase_if(layoutLines, [](const Span &s) { return s.second <= s.first; });
    if (layoutLines.empty())
        return {};
    std::vector<int> heights;
    for (const Span &s : layoutLines)
        heights.push_back(s.second - s.first);
    // Finds the median without a full sort; an even count takes the upper middle. Heights 20, 200,
    // 22 give 22, so one huge block barely shifts the limit.
    std::nth_element(heights.begin(), heights.begin() + long(heights.size() / 2), heights.end());
    const int median = heights[heights.size() / 2];
    std::erase_if(layoutLines, [median](const Span &s) { return s.second - s.first > kTallerThanLines * median; });
    std::sort(layoutLines.begin(), layoutLines.end());
    std::vector<Span> lines;
    for (const Span &s : layoutLines) {
        if (!lines.empty()) {
            Span &last = lines.back();
            // Negative when the spans are apart, so those never merge. After sorting, s cannot
            // start above last, and only the bottom may need to grow.
            const int overlap = std::min(last.second, s.second) - std::max(last.first, s.first);
            const int shorter = std::min(last.second - last.first, s.second - s.first);
            if (overlap * 100 > shorter * kSameLineOverlapPercent) {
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
                           const std::vector<Span> &gapLines, int height, int maxBands)
{
    // Gap lines serve models starting with "tha", and others when no usable layout line remains.
    if (cutsAtLayoutLines(model)) {
        const std::vector<Span> lines = textLines(layoutLines);
        if (!lines.empty())
            return balanced(lines, height, maxBands);
    }
    return balanced(gapLines, height, maxBands);
}

} // namespace LineBands
