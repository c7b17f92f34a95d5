/*
 * Repairs the spacing of translated text by comparing it with the input, and detects answers that
 * hold no text. Inner runs of spaces are reduced first, then outer white space is copied from the
 * input, per line where lines can be paired and otherwise for the whole text.
 */
#include "platform/apertium/ApertiumOutput.h"

#include <QStringList>

namespace {

qsizetype leadingSpaceLength(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return i;
}

qsizetype trailingSpaceLength(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(text.size() - 1 - i).isSpace())
        ++i;
    return i;
}

// `output` with its outer white space replaced by that of `input`.
QString withOuterSpaceOf(const QString &input, const QString &output)
{
    // If everything is blank, the same characters would count as both leading and trailing.
    // Otherwise, input " Hi. " with output "Hola.  " gives " Hola. ".
    const qsizetype lead = leadingSpaceLength(output);
    if (lead == output.size())
        return output; // nothing but blanks: left as the tools gave it
    const QString core = output.mid(lead, output.size() - lead - trailingSpaceLength(output));
    return input.left(leadingSpaceLength(input)) + core + input.right(trailingSpaceLength(input));
}

QString singleSpaced(const QString &line)
{
    QString out;
    out.reserve(line.size());
    for (const QChar c : line) {
        // Only the plain space is merged; tabs and no-break spaces stay.
        if (c == QLatin1Char(' ') && out.endsWith(QLatin1Char(' ')))
            continue;
        out.append(c);
    }
    return out;
}

} // namespace

namespace ApertiumOutput {

QString tidied(const QString &input, const QString &output)
{
    const QStringList inputLines = input.split(QLatin1Char('\n'));
    bool collapse = true;
    // Trimming keeps indentation from counting. One double space inside any line turns merging off
    // for the whole text.
    for (const QString &line : inputLines)
        if (line.trimmed().contains(QLatin1String("  ")))
            collapse = false;
    QStringList lines = output.split(QLatin1Char('\n'));
    // Lines are paired by index, which means something only when the counts agree.
    const bool lineByLine = lines.size() == inputLines.size();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (collapse) {
            // Indentation is left out of the merging, since it is not restored from the input when
            // lines cannot be paired.
            const qsizetype lead = leadingSpaceLength(line);
            line = line.left(lead) + singleSpaced(line.mid(lead));
        }
        if (lineByLine)
            line = withOuterSpaceOf(inputLines.at(i), line);
        lines[i] = line;
    }
    const QString joined = lines.join(QLatin1Char('\n'));
    return lineByLine ? joined : withOuterSpaceOf(input, joined);
}

bool isMissing(const QString &input, const QString &output)
{
    const auto hasLetter = [](const QString &text) {
        for (const QChar c : text)
            if (c.isLetter())
                return true;
        return false;
    };
    // Input such as "123" has nothing to translate, so a blank answer to it is accepted.
    if (!hasLetter(input))
        return false;
    for (const QChar c : output)
        if (!c.isSpace())
            return false;
    return true;
}

} // namespace ApertiumOutput
