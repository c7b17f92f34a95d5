// Line-limited labels: a long text is cut to its lines with an ellipsis; short ones and unlimited ones are kept.
#include "screens/style/LineLimitedLabel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

// Lays the shown text out again, apart from the label's own code, and counts the lines it takes at
// the given width. The text is taken by value because replace() changes it in place.
int lineCount(QString shown, const QFont &font, int width)
{
    // QTextLayout does not break at a plain line feed, so each one becomes a line separator first.
    // "one\ntwo" would otherwise count as one line.
    QTextLayout layout(shown.replace(QLatin1Char('\n'), QChar::LineSeparator), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

TEST(LineLimitedLabel, CutsToItsLinesWithAnEllipsis)
{
    const QFont font = QApplication::font();
    // The width of thirty digits. The English text has 12 * 45 = 540 characters, so it wraps far
    // beyond the limit of two lines.
    const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("0123456789")) * 3;
    const QString longText = QStringLiteral("The quick brown fox jumps over the lazy dog. ").repeated(12);
    const QString korean = QStringLiteral("번역된 텍스트가 이렇게 표시됩니다. ").repeated(12);
    const struct {
        const char *why;
        QString text;
        int maxLines;
        bool elided;
    } cases[] = {
        {"a short text stays", QStringLiteral("Hello"), 2, false},
        {"a long text on two lines", longText, 2, true},
        {"a long text on one line", longText, 1, true},
        {"a whole recognised page", longText.repeated(200), 2, true},
        {"Hangul wraps and is cut the same way", korean, 2, true},
        {"no limit keeps everything", longText, 0, false},
        {"no limit keeps line feeds", QStringLiteral("one\ntwo\nthree"), 0, false},
        {"line feeds beyond the limit are cut", QStringLiteral("one\ntwo\nthree"), 2, true},
        {"a line feed on a one-line label is a space", QStringLiteral("one\ntwo"), 1, false},
    };
    for (const auto &c : cases) {
        // Starts as true so that the cases expecting false prove that shownText() writes the flag
        // even when nothing is cut.
        bool elided = true;
        const QString shown = LineLimitedLabel::shownText(c.text, c.maxLines, font, width, &elided);
        EXPECT_EQ(elided, c.elided) << c.why;
        // U+2026 is the single ellipsis character, so the text must end with it exactly when the
        // flag says it was cut.
        EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.elided) << c.why;
        // A limit of 0 means unlimited, so there is no line count to hold the text to.
        if (c.maxLines > 0) {
            EXPECT_LE(lineCount(shown, font, width), c.maxLines) << c.why;
        }
        if (c.maxLines == 1) {
            EXPECT_FALSE(shown.contains(QLatin1Char('\n'))) << c.why;
        }
        EXPECT_FALSE(shown.contains(QChar::LineSeparator)) << c.why << ": a copied selection has line feeds";
    }
}

TEST(LineLimitedLabel, HeightFollowsTheShownLinesAndTheFullTextStays)
{
    const QString longText = QStringLiteral("The quick brown fox jumps over the lazy dog. ").repeated(12);
    LineLimitedLabel twoLines(longText, 2);
    // Taken from the label's own font, since the expected heights are whole multiples of its line
    // spacing.
    const int lineSpacing = QFontMetrics(twoLines.font()).lineSpacing();
    EXPECT_EQ(twoLines.heightForWidth(200), 2 * lineSpacing);
    // The limit is a maximum: a text that fits on one line gets the height of one, not two.
    EXPECT_EQ(LineLimitedLabel(QStringLiteral("Hi"), 2).heightForWidth(200), lineSpacing);
    EXPECT_GT(LineLimitedLabel(longText, 0).heightForWidth(200), 4 * lineSpacing);
    twoLines.resize(200, twoLines.heightForWidth(200));
    twoLines.show();
    // The label is resized and shown first, so its text has been fitted to a real width of 200 by
    // now.
    EXPECT_TRUE(twoLines.isElided());
    EXPECT_EQ(twoLines.fullText(), longText);
    EXPECT_NE(twoLines.text(), longText);
}

} // namespace
