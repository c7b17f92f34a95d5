/*
 * Checks that a text is cut into sentences without losing a character, and that translating it
 * sentence by sentence gives the same words as translating it whole. The first test uses the
 * splitter alone. The second sends one text through a single ApertiumTranslator both ways and
 * needs the eng-spa mode under /usr/share/apertium.
 */
#include "AwaitResult.h"
#include "platform/apertium/ApertiumSentences.h"
#include "platform/apertium/ApertiumTranslator.h"

#include <gtest/gtest.h>

TEST(ApertiumSentences, CutsBetweenSentencesAndGivesTheTextBack)
{
    // `pieces` lists the bare sentences; the white space around them is checked through the
    // rebuilt text.
    struct Case {
        const char *what;
        QString text;
        QStringList pieces;
    } cases[] = {
        {"three sentences", QStringLiteral("The house is very big. We walk to the market! Do you see the trees?"),
         {"The house is very big.", "We walk to the market!", "Do you see the trees?"}},
        {"a line break between sentences is kept as their separator",
         QStringLiteral("The house is very big.\nWe walk to the market every day."),
         {"The house is very big.", "We walk to the market every day."}},
        {"a closing quote stays with its sentence", QStringLiteral("He said \"we are all here now.\" Then he left the room."),
         {"He said \"we are all here now.\"", "Then he left the room."}},
        {"an abbreviation before a name is no sentence end", QStringLiteral("Dr. Smith is at home today. He is ill."),
         {"Dr. Smith is at home today.", "He is ill."}},
        {"a small letter after the full stop goes on the sentence",
         QStringLiteral("It costs 3 dollars approx. per piece and more."), {"It costs 3 dollars approx. per piece and more."}},
        {"no white space after the stop: no cut", QStringLiteral("Go to www.example.com and look at it."),
         {"Go to www.example.com and look at it."}},
        {"outer white space is kept outside the pieces", QStringLiteral("  One two three four.  Five six seven.\n"),
         {"One two three four.", "Five six seven."}},
        {"a line broken inside a sentence is not cut", QStringLiteral("The weather service expects heavy\nrain tomorrow."),
         {"The weather service expects heavy\nrain tomorrow."}},
        {"only white space", QStringLiteral("  "), {}},
    };
    for (const Case &c : cases) {
        const ApertiumSentences::Split split = ApertiumSentences::split(c.text);
        QStringList pieces;
        // `before` holds what precedes the first piece and each `after` what follows its piece. In
        // "  One two three four.  Five six seven.\n" that is two blanks, two blanks and the line
        // break. A text of white space alone has no pieces and lies wholly in `before`.
        QString back = split.before;
        for (const auto &piece : split.pieces) {
            pieces << piece.text;
            back += piece.text + piece.after;
        }
        EXPECT_EQ(pieces, c.pieces) << c.what;
        EXPECT_EQ(back, c.text) << c.what << ": the pieces and their white space are the text";
    }
}

TEST(ApertiumTranslator, SentencesSentApartTranslateAsTheWholeText)
{
    const QString data = QStringLiteral("/usr/share/apertium");
    const QString mode = QStringLiteral("eng-spa");
    const QString text = QStringLiteral("The city council met on Tuesday evening. Several residents asked why the "
                                        "opening had been delayed again.\nThe mayor promised that the building would "
                                        "open before the end of the year!");
    ApertiumTranslator translator;
    const auto whole = testsupport::awaitResult(translator.translate(data, mode, text));
    const auto sentences = testsupport::awaitResult(translator.translateSentences(data, mode, text));
    // Both answers must be there and be successes before value() is read below.
    ASSERT_TRUE(whole && whole->ok());
    ASSERT_TRUE(sentences && sentences->ok());
    // simplified() turns each run of white space into one blank, so this compares the words only;
    // the line break has its own check next.
    EXPECT_EQ(sentences->value().simplified(), whole->value().simplified());
    EXPECT_EQ(sentences->value().count(QLatin1Char('\n')), 1) << "the line break between sentences stays";
    EXPECT_EQ(translator.runningPipelineCount(), 1) << "every sentence goes to the one warm pipeline";
}
