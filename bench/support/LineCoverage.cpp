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

// The fewest edits that turn `line` into some stretch of `text` (the stretch may start and end anywhere).
size_t bestStretchDistance(const std::vector<uint> &line, const std::vector<uint> &text)
{
    std::vector<size_t> previous(text.size() + 1, 0), current(text.size() + 1);
    for (size_t i = 1; i <= line.size(); ++i) {
        current[0] = i;
        for (size_t j = 1; j <= text.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (line[i - 1] != text[j - 1])});
        std::swap(previous, current);
    }
    return *std::min_element(previous.begin(), previous.end());
}

} // namespace

int LineCoverage::lostLines(const QStringList &expected, const QString &read)
{
    const std::vector<uint> text = visible(read);
    int lost = 0;
    for (const QString &line : expected) {
        const std::vector<uint> chars = visible(line);
        if (chars.empty())
            continue;
        if (bestStretchDistance(chars, text) * 2 > chars.size())
            ++lost;
    }
    return lost;
}

int LineCoverage::nonBlankLines(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    return int(std::count_if(lines.begin(), lines.end(), [](const QString &l) { return !l.trimmed().isEmpty(); }));
}

} // namespace bench
