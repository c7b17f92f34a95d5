/*
 * Text drawn at known places is used to check how a picture is divided and in what order it is
 * read. Block and band finding get a grayscale copy of the drawing and are judged by the
 * rectangles and row ranges they return. The last test sends a two-column picture through the
 * shared recognizer and compares the text with the lines that were drawn.
 */
#include "platform/tesseract/TesseractRecognizer.h"
#include "platform/tesseract/TextBlocks.h"

#include "TestSupport.h"
#include "TextFixture.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace {

// One byte per pixel, which rowHasInk relies on when it indexes a scan line by x.
QImage gray(const QImage &image)
{
    return image.convertToFormat(QImage::Format_Grayscale8);
}

// Two images side by side, `gap` pixels apart, on white.
QImage sideBySide(const QImage &left, const QImage &right, int gap)
{
    QImage both(left.width() + gap + right.width(), std::max(left.height(), right.height()), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the gap and the area below the shorter picture must be
    // painted white or they could pass for ink.
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, left);
    painter.drawImage(left.width() + gap, 0, right);
    return both;
}

bool rowHasInk(const QImage &g, int y)
{
    const uchar *row = g.constScanLine(y);
    for (int x = 0; x < g.width(); ++x) {
        // Darker than mid-gray counts as ink; the faint edge pixels of smoothed letters do not.
        if (row[x] < 128)
            return true;
    }
    return false;
}

const QStringList kLeft{QStringLiteral("Left column first line"), QStringLiteral("left column second line"),
                        QStringLiteral("left column third line")};
const QStringList kRight{QStringLiteral("Right column first line"), QStringLiteral("right column second line"),
                         QStringLiteral("right column third line")};

} // namespace

TEST(TextBlocks, ColumnsSplitParagraphsAndHeadingsDoNot)
{
    const QString font = QStringLiteral("DejaVu Sans");
    struct Case {
        const char *what;
        QImage image;
        size_t expectedBlocks;
    } cases[] = {
        {"one paragraph stays one block", testsupport::renderTextImage(kLeft, font, 16), 1},
        {"a large heading with wide word gaps stays one block",
         testsupport::renderTextImage({QStringLiteral("Big Heading")}, font, 72), 1},
        {"two columns 80 px apart are two blocks",
         sideBySide(testsupport::renderTextImage(kLeft, font, 16), testsupport::renderTextImage(kRight, font, 16), 80),
         2},
        {"a blank picture has no block", QImage(300, 100, QImage::Format_RGB32), 0},
    };
    // The blank picture was created without defined pixels. The index ties this line to the
    // position of that case, so a case added before it has to move the index too.
    cases[3].image.fill(Qt::white);
    for (const Case &c : cases) {
        const std::vector<QRect> blocks = TextBlocks::find(gray(c.image));
        EXPECT_EQ(blocks.size(), c.expectedBlocks) << c.what;
        // Starting at 1 leaves pictures with no block or one block out of the comparison.
        for (size_t i = 1; i < blocks.size(); ++i)
            EXPECT_LE(blocks[i - 1].right(), blocks[i].left()) << c.what << ": blocks come left to right";
    }
}

TEST(TextBlocks, BandsCoverThePictureAndNeverCutALine)
{
    const QStringList lines{QStringLiteral("One line of text here"), QStringLiteral("Ǻnother with accents éèê"),
                            QStringLiteral("Ngày mai trời sẽ mưa lớn"), QStringLiteral("gjpqy descenders below"),
                            QStringLiteral("The fifth line"), QStringLiteral("And the sixth")};
    const QImage g = gray(testsupport::renderTextImage(lines, QStringLiteral("Noto Sans"), 16));
    // With ten bands allowed the six lines are the limit, min(10, 6) = 6; with one allowed the
    // band has to span the whole picture.
    for (int maxBands : {1, 2, 3, 6, 10}) {
        const auto bands = TesseractRecognizer::bands(g, maxBands);
        // Stops here on an empty list, because front() and back() below need an element.
        ASSERT_FALSE(bands.empty());
        EXPECT_LE(int(bands.size()), std::min(maxBands, int(lines.size()))) << maxBands;
        EXPECT_EQ(bands.front().first, 0) << maxBands;
        EXPECT_EQ(bands.back().second, g.height()) << maxBands;
        for (size_t i = 1; i < bands.size(); ++i) {
            // A band ends where the next begins, so no row is lost or read twice. The shared row
            // must also be free of ink, which accents and descenders make harder by narrowing the
            // gaps.
            EXPECT_EQ(bands[i - 1].second, bands[i].first) << maxBands;
            EXPECT_FALSE(rowHasInk(g, bands[i].first)) << "band " << i << " of " << maxBands << " starts inside a line";
        }
    }
}

TEST(TesseractRecognition, ColumnsAreReadOneAfterTheOther)
{
    const QString font = QStringLiteral("DejaVu Sans");
    const QImage image =
        sideBySide(testsupport::renderTextImage(kLeft, font, 16), testsupport::renderTextImage(kRight, font, 16), 80);
    std::optional<Result<RecognizedText>> result;
    // Makes the continuation run in this thread, while waitFor turns the event loop. It is
    // declared after result and so destroyed first, which keeps a late continuation from writing
    // to a result that is gone.
    QObject context;
    TesseractRecognizer::shared()->recognize(image).then(&context, [&](Result<RecognizedText> r) { result.emplace(r); });
    ASSERT_TRUE(testsupport::waitFor([&] { return result.has_value(); }, 60000));
    ASSERT_TRUE(result->ok());
    QStringList read;
    for (const auto &line : result->value().lines)
        read << line.text;
    // The expected text is the whole left column, then the right. Reading straight across both
    // columns would mix their lines and fall well below 0.97, while a few misread letters still
    // pass.
    EXPECT_GE(testsupport::characterAccuracy((kLeft + kRight).join(QLatin1Char('\n')), read.join(QLatin1Char('\n'))),
              0.97)
        << qPrintable(read.join(QLatin1Char('|')));
}
