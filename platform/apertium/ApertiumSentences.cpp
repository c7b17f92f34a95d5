/*
 * Cuts text into sentences while keeping the white space between them, so that `before` followed
 * by each piece and its gap gives back the exact text. One forward scan moves `i` over possible
 * ends, while `start` moves only when a cut is accepted.
 */
#include "platform/apertium/ApertiumSentences.h"

#include <QStringList>

namespace ApertiumSentences {

namespace {

bool endsSentence(QChar c)
{
    return c == QLatin1Char('.') || c == QLatin1Char('!') || c == QLatin1Char('?') || c == QChar(0x2026);
}

bool closes(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char(')') || c == QLatin1Char(']') ||
           c == QChar(0x201D) || c == QChar(0x2019) || c == QChar(0x00BB);
}

int words(const QString &text)
{
    return int(text.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

} // namespace

Split split(const QString &text)
{
    Split result;
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    result.before = text.left(start);
    qsizetype i = start;
    while (i < text.size()) {
        if (!endsSentence(text[i])) {
            ++i;
            continue;
        }
        qsizetype end = i + 1; // past the sentence end and its closers
        // Takes "?!" or a full stop with its closing quote as one end.
        while (end < text.size() && (endsSentence(text[end]) || closes(text[end])))
            ++end;
        qsizetype next = end; // past the white space after it
        while (next < text.size() && text[next].isSpace())
            ++next;
        const QString sentence = text.mid(start, end - start);
        // The white space rule keeps "3.14" whole, and the lower-case rule keeps "e.g. this"
        // whole. A sentence under `kMinimumWords` is not cut: `start` stays, so it joins the next
        // one.
        if (next > end && next < text.size() && !text[next].isLower() && words(sentence.simplified()) >= kMinimumWords) {
            result.pieces.push_back({sentence, text.mid(end, next - end)});
            start = next;
        }
        i = next > end ? next : end;
    }
    // The remainder becomes the last piece, however short or unfinished.
    if (start < text.size()) {
        qsizetype last = text.size();
        while (last > start && text[last - 1].isSpace())
            --last;
        result.pieces.push_back({text.mid(start, last - start), text.mid(last)});
    }
    return result;
}

} // namespace ApertiumSentences
