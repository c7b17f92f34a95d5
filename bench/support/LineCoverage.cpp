#include "LineCoverage.h"

#include <algorithm>
#include <vector>

namespace bench {

namespace {

std::vector<uint> visible(const QString &text)
{
    std::vector<uint> out;
    for (const uint c : text.toUcs4())
        if (!QChar::isSpace(c))
            out.push_back(c);
    return out;
}

constexpr uint kUsed = 0xffffffffu; // a character of the reading that a line matched already; equals no character

struct Stretch {
    size_t distance = 0;
    size_t begin = 0;
    size_t end = 0;
};

// The stretch of `text` (it may start and end anywhere) that the fewest edits turn `line` into.
Stretch bestStretch(const std::vector<uint> &line, const std::vector<uint> &text)
{
    std::vector<size_t> previous(text.size() + 1, 0), current(text.size() + 1);
    std::vector<size_t> previousBegin(text.size() + 1), currentBegin(text.size() + 1);
    for (size_t j = 0; j <= text.size(); ++j)
        previousBegin[j] = j;
    for (size_t i = 1; i <= line.size(); ++i) {
        current[0] = i;
        currentBegin[0] = 0;
        for (size_t j = 1; j <= text.size(); ++j) {
            const size_t skipLine = previous[j] + 1;
            const size_t skipText = current[j - 1] + 1;
            const size_t pair = previous[j - 1] + (line[i - 1] != text[j - 1]);
            if (pair <= skipLine && pair <= skipText) {
                current[j] = pair;
                currentBegin[j] = previousBegin[j - 1];
            } else if (skipLine <= skipText) {
                current[j] = skipLine;
                currentBegin[j] = previousBegin[j];
            } else {
                current[j] = skipText;
                currentBegin[j] = currentBegin[j - 1];
            }
        }
        std::swap(previous, current);
        std::swap(previousBegin, currentBegin);
    }
    const size_t end = size_t(std::min_element(previous.begin(), previous.end()) - previous.begin());
    return {previous[end], previousBegin[end], end};
}

} // namespace

int LineCoverage::lostLines(const QStringList &expected, const QString &read)
{
    std::vector<uint> text = visible(read);
    int lost = 0;
    for (const QString &line : expected) {
        const std::vector<uint> chars = visible(line);
        if (chars.empty())
            continue;
        const Stretch stretch = bestStretch(chars, text);
        if (stretch.distance * 2 > chars.size()) {
            ++lost;
            continue;
        }
        // A stretch stands for one line only: a lost row of a table or a listing is not found in its neighbour.
        std::fill(text.begin() + std::ptrdiff_t(stretch.begin), text.begin() + std::ptrdiff_t(stretch.end), kUsed);
    }
    return lost;
}

int LineCoverage::nonBlankLines(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    return int(std::count_if(lines.begin(), lines.end(), [](const QString &l) { return !l.trimmed().isEmpty(); }));
}

} // namespace bench
