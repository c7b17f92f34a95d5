/*
 * Checks how recognised text is cleaned up before translation, mostly through a table of inputs
 * and expected outputs that run the whole of preprocessOCRText. Two of its passes,
 * separateListItems and markShortSentenceEnds, are also called directly, because a full run
 * collapses the spaces they leave in the lines. Both sides of a comparison go through shown(), so
 * a failure prints line breaks and invisible characters instead of two texts that look the same.
 * The rows also fix the order of the steps: an em dash has to be a hyphen before hyphenated line
 * ends are joined.
 */
#include "core/pipeline/OcrTextNormaliser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One table row. The texts are whole inputs and outputs rather than single lines, since most rules
// depend on the neighbouring lines. The last field is printed when the row fails.
struct Case {
    QString input;
    QString expected;
    const char *why;
};

// Readable form for failure messages: line breaks, tabs and invisible characters spelled out.
std::string shown(const QString &text)
{
    // Built as a QString for the category tests and returned as a std::string, which gtest prints
    // as readable text.
    QString out;
    for (const QChar c : text) {
        if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c.unicode() >= 0x80 && (c.category() == QChar::Separator_Space || c.category() == QChar::Other_Format
                                         || c.unicode() == 0xFFFC))
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out.toStdString();
}

// Three emoji held together by two zero-width joiners: 8 UTF-16 units but one visible character.
// "Hi ", this and "!" therefore count as 5 characters; counted in units they would be 12 and the
// line would not be short. It is a macro so that it can be pasted between string literals inside
// QStringLiteral.
#define FAMILY "\U0001F468\u200D\U0001F469\u200D\U0001F467"

} // namespace

// The rows on short lines share one calculation: take the trimmed lengths, sort them, pick the
// middle one and multiply by 0.75. A line strictly below that which ends a sentence closes its
// paragraph. For lengths 12, 8, 12, 6 the sorted list is 6, 8, 12, 12 and the upper middle is 12,
// so the threshold is 9 and the line of 8 breaks. Averaging the two middle values would give 10
// and 7.5, and the same line would stay.
TEST(OcrTextNormaliser, Table)
{
    // Rows are independent of each other, but a change to one pass can move rows in several
    // groups, since each input goes through the whole chain. A blank line in an expected text
    // stands for a paragraph break; single line feeds inside a paragraph have become spaces or
    // vanished.
    const Case cases[] = {
        // Hyphenated words
        {QStringLiteral("inter-\nnational"), QStringLiteral("international"), "hyphen at a line end joins the word"},
        {QStringLiteral("inter- \nnational"), QStringLiteral("international"), "spaces after the hyphen are swallowed"},
        {QStringLiteral("wait\u2014\nwhat"), QStringLiteral("waitwhat"), "an em dash at a line end is a hyphen by then"},
        {QStringLiteral("pre-\n\nfix"), QStringLiteral("prefix"), "the join swallows an empty line after the hyphen"},

        // Line joins
        {QStringLiteral("Hello\nworld"), QStringLiteral("Hello world"), "a line break becomes a space"},
        {QStringLiteral("\nHello\n"), QStringLiteral("Hello"), "breaks at both ends become spaces and are trimmed"},
        {QStringLiteral("안녕\n하세요"), QStringLiteral("안녕하세요"), "a break between two Hangul characters joins"},
        {QStringLiteral("Hello\n안녕"), QStringLiteral("Hello 안녕"), "English then Korean keeps a space"},
        {QStringLiteral("가\n나\n다"), QStringLiteral("가나 다"), "the first join consumes 나; matches do not overlap"},
        {QStringLiteral("日本\nカタカナ\nひらがな"), QStringLiteral("日本カタカナひらがな"), "Han, Katakana, Hiragana join"},
        {QStringLiteral("文。\n次"), QStringLiteral("文。 次"),
         "。 is of the Common script, not Han: its break becomes a space"},

        // List items
        {QStringLiteral("Shopping:\n• milk\n• eggs"), QStringLiteral("Shopping: • milk\n\n• eggs"),
         "a text line in first place runs on into the item after it"},
        {QStringLiteral("Intro\nShopping:\n• milk\n• eggs"), QStringLiteral("Intro Shopping:\n\n• milk\n\n• eggs"),
         "a non-empty line after the first is kept apart from the item after it"},
        {QStringLiteral("Notes\nfirst\n- one\n* two\n▸ three"),
         QStringLiteral("Notes first\n\n- one\n\n* two\n\n▸ three"), "hyphen, star and triangle bullets"},
        {QStringLiteral("1. First\n2. Second"), QStringLiteral("1. First\n\n2. Second"), "numbered items stay apart"},
        {QStringLiteral("1) First\n2) Second"), QStringLiteral("1) First\n\n2) Second"), "a parenthesis after the number"},
        {QStringLiteral("1. Rice\n3.5 kg"), QStringLiteral("1. Rice 3.5 kg"), "a price is not an item"},
        {QStringLiteral("History\nWe began\n2024. First shop"), QStringLiteral("History We began\n\n2024. First shop"),
         "a year, a point and a space is an item"},
        {QStringLiteral("Steps\nfirst\n\uFF11. Go"), QStringLiteral("Steps first\n\n\uFF11. Go"),
         "full-width digits are decimal digits"},
        {QStringLiteral("Notes\nfirst\n•milk"), QStringLiteral("Notes first •milk"),
         "a bullet directly followed by a letter is not an item"},
        {QStringLiteral("a\nb\n* "), QStringLiteral("a b *"), "a bullet with nothing after it is not an item"},

        // Short sentence-ending lines end a paragraph
        {QStringLiteral("The report covers the year 2024.\nIt was drafted by a tiny team\nRead this.\n"
                        "The figures follow in a table.\nSources listed at end."),
         QStringLiteral("The report covers the year 2024. It was drafted by a tiny team Read this.\n\n"
                        "The figures follow in a table. Sources listed at end."),
         "lengths 32 29 10 30 22: median 29, threshold 21.75, only the 10 breaks"},
        {QStringLiteral("one line\ntwo line\nStops.\nnew line"), QStringLiteral("one line two line Stops. new line"),
         "a line exactly at the threshold (6 of 8 * 0.75) stays"},
        {QStringLiteral("one line\ntwo line\nStop.\nnew line"), QStringLiteral("one line two line Stop.\n\nnew line"),
         "a line just under the threshold breaks"},
        {QStringLiteral("twelve chars\nEnds in.\ntwelve chars\nsix ch"),
         QStringLiteral("twelve chars Ends in.\n\ntwelve chars six ch"),
         "even count: the upper middle (12, threshold 9) is the median"},
        {QStringLiteral("one line\ntwo line\nHi " FAMILY "!\nnew line"),
         QStringLiteral("one line two line Hi " FAMILY "!\n\nnew line"),
         "a ZWJ family emoji is one character: the line is 5 long, under 6"},
        {QStringLiteral("Hi.\nA long line here\nAnother long line"),
         QStringLiteral("Hi. A long line here Another long line"), "fewer than 3 lines of 5 or more: no split"},
        {QStringLiteral("The end.\nA long line here"), QStringLiteral("The end. A long line here"),
         "two lines are never split"},
        {QStringLiteral("A longer line\nA longer line\n\u201CGo.\u201D\nA longer line"),
         QStringLiteral("A longer line A longer line \"Go.\"\n\nA longer line"),
         "closing quotes after the full stop still end the sentence"},

        // Punctuation and spaces
        {QStringLiteral("\u201CWait,\u201D she said\u2014\u2018now\u2019 \u2013 or later\u2026"),
         QStringLiteral("\"Wait,\" she said-'now' - or later..."), "curly quotes, dashes and the ellipsis made plain"},
        {QStringLiteral("\u3000a\t\u00A0b\u2003\u2002c   d\u3000"), QStringLiteral("a b c d"),
         "odd spaces become one space; ideographic spaces trimmed at the ends"},
        {QStringLiteral("one\uFFFCtwo"), QStringLiteral("one\n\ntwo"), "a U+FFFC in the text is a paragraph break"},
        {QStringLiteral("one\n\n\ntwo"), QStringLiteral("one\n\n two"),
         "three line feeds: a paragraph break, then one space"},
        {QStringLiteral("\n\nHello"), QStringLiteral("\n\nHello"), "trimming leaves line breaks at the ends"},
        {QString(), QString(), "empty text"},

        // Text that is not quite text
        {QStringLiteral("inter-\nnational ") + QChar(0xD800), QStringLiteral("international \uFFFD"),
         "a lone high surrogate becomes U+FFFD and the steps still run"},
        {QChar(0xDC00) + QStringLiteral("Hello\nworld"), QStringLiteral("\uFFFDHello world"),
         "a lone low surrogate at the start"},
        {QStringLiteral("Hi " FAMILY "\nthere"), QStringLiteral("Hi " FAMILY " there"), "surrogate pairs stay"},
        {QStringLiteral("a-\u180E\nb"), QStringLiteral("a-\u180E b"),
         "U+180E is a format character, not white space: the hyphen is not at the line end"},
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, which shows whether
    // one rule or several have changed.
    for (const Case &c : cases)
        EXPECT_EQ(shown(preprocessOCRText(c.input)), shown(c.expected)) << c.why;
}

// Trimming serves only the tests inside each pass. With its three trailing spaces "Stop.   " is 8
// long, no shorter than the median of 8, and would not break; trimmed it is 5, under the threshold
// of 6, and does. In the list example the first item gets no empty line before it because only the
// first line precedes it, while the second item follows another item and does.
TEST(OcrTextNormaliser, PassesKeepLinesUntrimmed)
{
    // The list pass tests the trimmed line but gives the line back as it was.
    EXPECT_EQ(shown(separateListItems(QStringLiteral("x\n\t• a\n• b"))), shown(QStringLiteral("x\n\t• a\n\n• b")));
    // The paragraph pass measures the trimmed line, keeps its trailing spaces, and the empty line follows it.
    EXPECT_EQ(shown(markShortSentenceEnds(QStringLiteral("one line\ntwo line\nStop.   \nnew line"))),
              shown(QStringLiteral("one line\ntwo line\nStop.   \n\nnew line")));
}
