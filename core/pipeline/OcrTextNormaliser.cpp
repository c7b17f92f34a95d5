#include "core/pipeline/OcrTextNormaliser.h"

#include <QChar>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QStringView>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

constexpr QChar kLineFeed = u'\n';
constexpr QChar kParagraphMark = u'\uFFFC';

// The white space removed at the ends of a line: the space separators (Zs) and the tab, never a line break.
// No space separator lies outside the BMP, so testing single UTF-16 units is enough.
bool isTrimmedSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmedSpace(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmedSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// Length in user-perceived characters (extended grapheme clusters), so an emoji sequence counts once.
qsizetype graphemeLength(const QString &text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

// \d is any decimal digit. White space is written out as the class the steps mean: tab, the line breaks and the
// separators (Z). PCRE2's own \s also takes characters such as U+180E, which is no longer a space.
QRegularExpression unicodePattern(QString pattern)
{
    pattern.replace(QLatin1String("\\s"), QLatin1String("[\\t\\n\\f\\r\\p{Z}]"));
    return QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption);
}

// A surrogate without its partner is not text: the regular expressions refuse such a subject outright, so each
// one becomes U+FFFD first.
QString withLoneSurrogatesReplaced(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

const QRegularExpression &hyphenAtLineEnd()
{
    static const QRegularExpression re = unicodePattern(QStringLiteral("-\\s*\\n"));
    return re;
}

const QRegularExpression &bulletItem()
{
    static const QRegularExpression re = unicodePattern(QStringLiteral("^\\s*[•·\\-*▪▸►◦‣⁃]\\s"));
    return re;
}

const QRegularExpression &numberedItem()
{
    static const QRegularExpression re = unicodePattern(QStringLiteral("^\\s*\\d+[.)]\\s"));
    return re;
}

const QRegularExpression &sentenceEnd()
{
    static const QRegularExpression re = unicodePattern(QStringLiteral("[.!?:;。！？；][\"')）」』]*\\s*$"));
    return re;
}

// A line break between two characters of the Han, Hiragana, Katakana or Hangul script. "sc=" tests the Script
// property itself: plain \p{Han} would also take shared punctuation such as 。 whose script is Common.
const QRegularExpression &cjkLineBreak()
{
    static const QRegularExpression re = unicodePattern(QStringLiteral(
        "([\\p{sc=Han}\\p{sc=Hiragana}\\p{sc=Katakana}\\p{sc=Hangul}])\\n"
        "([\\p{sc=Han}\\p{sc=Hiragana}\\p{sc=Katakana}\\p{sc=Hangul}])"));
    return re;
}

const QRegularExpression &spaceRun()
{
    static const QRegularExpression re(QStringLiteral(" +"));
    return re;
}

bool isListItem(const QString &line)
{
    const QString trimmed = trimmedSpaces(line);
    return bulletItem().match(trimmed).hasMatch() || numberedItem().match(trimmed).hasMatch();
}

} // namespace

QString separateListItems(const QString &text)
{
    const QStringList lines = text.split(kLineFeed);
    if (lines.size() < 2)
        return text;

    QList<bool> items;
    items.reserve(lines.size());
    for (const QString &line : lines)
        items.append(isListItem(line));

    QStringList output;
    output.reserve(lines.size() * 2);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        output.append(lines.at(i));
        const bool nextIsItem = i + 1 < lines.size() && items.at(i + 1);
        if (nextIsItem && (items.at(i) || (i > 0 && !trimmedSpaces(lines.at(i)).isEmpty())))
            output.append(QString());
    }
    return output.join(kLineFeed);
}

QString markShortSentenceEnds(const QString &text)
{
    const QStringList lines = text.split(kLineFeed);
    if (lines.size() < 3)
        return text;

    QStringList trimmed;
    trimmed.reserve(lines.size());
    QList<qsizetype> lengths;
    QList<qsizetype> kept;
    for (const QString &line : lines) {
        trimmed.append(trimmedSpaces(line));
        lengths.append(graphemeLength(trimmed.last()));
        if (lengths.last() >= 5)
            kept.append(lengths.last());
    }
    if (kept.size() < 3)
        return text;

    std::sort(kept.begin(), kept.end());
    const double threshold = double(kept.at(kept.size() / 2)) * 0.75;

    QStringList output;
    output.reserve(lines.size() * 2);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        output.append(lines.at(i));
        if (i + 1 < lines.size() && !trimmed.at(i).isEmpty() && !trimmed.at(i + 1).isEmpty()
            && sentenceEnd().match(trimmed.at(i)).hasMatch() && double(lengths.at(i)) < threshold)
            output.append(QString());
    }
    return output.join(kLineFeed);
}

QString preprocessOCRText(const QString &input)
{
    QString text = withLoneSurrogatesReplaced(input);

    // Typographic punctuation made plain, so that the hyphen join and the list pass see dashes as hyphens.
    text.replace(u'\u201C', u'"');
    text.replace(u'\u201D', u'"');
    text.replace(u'\u2018', u'\'');
    text.replace(u'\u2019', u'\'');
    text.replace(u'\u2014', u'-');
    text.replace(u'\u2013', u'-');
    text.replace(QString(u'\u2026'), QStringLiteral("..."));

    // Odd spaces made plain.
    for (QChar &c : text) {
        if (c == u'\t' || c == u'\u00A0' || c == u'\u2003' || c == u'\u2002')
            c = u' ';
    }

    // A word hyphenated at a line end, together with any white space up to the last line feed after the hyphen.
    text.replace(hyphenAtLineEnd(), QString());

    text = separateListItems(text);
    text = markShortSentenceEnds(text);

    // Every pair of line feeds is a paragraph break, held by a placeholder while single breaks are joined.
    text.replace(QStringLiteral("\n\n"), QString(kParagraphMark));
    text.replace(cjkLineBreak(), QStringLiteral("\\1\\2"));
    text.replace(kLineFeed, u' ');
    text.replace(kParagraphMark, QStringLiteral("\n\n"));

    text.replace(spaceRun(), QStringLiteral(" "));
    return trimmedSpaces(text);
}
