#include "platform/tesseract/BlockImage.h"
#include "platform/tesseract/TesseractRecognizer.h"
#include "platform/tesseract/TextBlocks.h"

#include "DialogRows.h"
#include "ScreenText.h"
#include "TestSupport.h"
#include "TextFixture.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstring>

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

// Two columns of prose, their lines level with each other.
const QStringList kLeft{QStringLiteral("The quarterly report covers every region"),
                        QStringLiteral("and compares the figures with last year"),
                        QStringLiteral("so that the trends stand out at a glance"), QStringLiteral("for the board.")};
const QStringList kRight{QStringLiteral("Each chart can be opened on its own page"),
                         QStringLiteral("where the numbers behind it are listed"),
                         QStringLiteral("together with the notes of the analysts"), QStringLiteral("who made them.")};
// The columns of a table: a menu's items and their shortcuts.
const QStringList kItems{QStringLiteral("Undo Typing"), QStringLiteral("Cut"), QStringLiteral("Copy"),
                         QStringLiteral("Select All"), QStringLiteral("Insert Special Character")};
const QStringList kShortcuts{QStringLiteral("Ctrl+Z"), QStringLiteral("Ctrl+X"), QStringLiteral("Ctrl+C"),
                             QStringLiteral("Ctrl+A")};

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
        {"two columns of prose 80 px apart are two blocks",
         sideBySide(testsupport::renderTextImage(kLeft, font, 16), testsupport::renderTextImage(kRight, font, 16), 80),
         2},
        {"a menu's items and their shortcuts far apart are one block, read row by row",
         sideBySide(testsupport::renderTextImage(kItems, font, 14), testsupport::renderTextImage(kShortcuts, font, 14), 120),
         1},
        {"a short note beside the first line of a paragraph is a block of its own",
         sideBySide(testsupport::renderTextImage(kLeft, font, 16), testsupport::renderTextImage({QStringLiteral("Note")}, font, 16), 80),
         2},
        {"a blank picture has no block", QImage(300, 100, QImage::Format_RGB32), 0},
    };
    cases[5].image.fill(Qt::white);
    for (const Case &c : cases) {
        const std::vector<TextBlocks::Block> blocks = TextBlocks::find(gray(c.image));
        EXPECT_EQ(blocks.size(), c.expectedBlocks) << c.what;
        for (size_t i = 1; i < blocks.size(); ++i) {
            EXPECT_LE(blocks[i - 1].text.right(), blocks[i].text.left()) << c.what << ": blocks come left to right";
            EXPECT_LE(blocks[i - 1].cell.x() + blocks[i - 1].cell.width(), blocks[i].cell.x())
                << c.what << ": cells do not overlap";
        }
        for (const TextBlocks::Block &b : blocks)
            EXPECT_TRUE(b.cell.contains(b.text)) << c.what;
    }
}

namespace {

// The box of every pixel of `g` that differs from `ground` at all: the whole of the text, its faintest
// anti-aliased edges included.
QRect inkBox(const QImage &g, int ground)
{
    int left = g.width(), top = g.height(), right = -1, bottom = -1;
    for (int y = 0; y < g.height(); ++y) {
        const uchar *row = g.constScanLine(y);
        for (int x = 0; x < g.width(); ++x) {
            if (std::abs(int(row[x]) - ground) > 2) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

struct Tone {
    const char *what;
    const char *ink;
    const char *ground;
    const char *family;
    int pixelSize;
};

// Screen text of every contrast a desktop shows, dark on light and light on dark.
const Tone kTones[] = {
    {"black on white", "#000000", "#ffffff", "DejaVu Sans", 14},
    {"a grey placeholder", "#999999", "#ffffff", "DejaVu Sans", 15},
    {"grey on an off-white ground", "#a0a0a0", "#fafafa", "DejaVu Sans", 14},
    {"a light grey hint", "#b4b4b4", "#ffffff", "Noto Sans", 13},
    {"condensed grey on grey", "#5a5a5a", "#ececec", "DejaVu Sans Condensed", 12},
    {"dark theme secondary text", "#8c8c8c", "#1e1e1e", "DejaVu Sans", 14},
    {"dim text on black", "#6c6c6c", "#101010", "Noto Sans", 13},
    {"white on the selection colour", "#ffffff", "#3584e4", "DejaVu Sans", 14},
    {"a blue link", "#1a5fb4", "#ffffff", "DejaVu Serif", 14},
};

const QStringList kTwoLines{QStringLiteral("Search settings, files and folders"),
                            QStringLiteral("Type a name to filter the list below")};

} // namespace

TEST(TextBlocks, FindsTextOfEveryContrastWithItsFaintestEdges)
{
    for (const Tone &t : kTones) {
        testsupport::ScreenText text;
        text.lines = kTwoLines;
        text.family = QString::fromLatin1(t.family);
        text.pixelSize = t.pixelSize;
        text.ink = QColor(QString::fromLatin1(t.ink));
        text.ground = QColor(QString::fromLatin1(t.ground));
        for (const int scale : {1, 2}) {
            QImage g = gray(text.render());
            if (scale > 1)
                g = g.scaled(g.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                        .convertToFormat(QImage::Format_Grayscale8);
            const int ground = BlockImage::background(g, g.rect());
            const std::vector<TextBlocks::Block> blocks = TextBlocks::find(g, scale);
            ASSERT_EQ(blocks.size(), 1u) << t.what << " at " << scale << "x: one paragraph, one block";
            const int margin = 8 * scale;
            const QImage piece = BlockImage::cut(g, blocks[0].text, blocks[0].cell, margin);
            // Every pixel of the text, however faint, is in the piece handed to an engine, with room around it.
            const QRect all = inkBox(g, ground);
            EXPECT_TRUE(blocks[0].cell.contains(all)) << t.what << " at " << scale << "x";
            const QRect inPiece = inkBox(piece, ground);
            EXPECT_EQ(inPiece.size(), all.size()) << t.what << " at " << scale << "x: no glyph edge cut";
            EXPECT_GE(inPiece.left(), margin / 2) << t.what;
            EXPECT_GE(inPiece.top(), margin / 2) << t.what;
            EXPECT_LE(inPiece.right(), piece.width() - 1 - margin / 2) << t.what;
            EXPECT_LE(inPiece.bottom(), piece.height() - 1 - margin / 2) << t.what;

            // Handed over dark on light at full contrast.
            const QImage ready = BlockImage::normalised(piece);
            EXPECT_EQ(BlockImage::background(ready, ready.rect()), 255) << t.what;
            const uchar darkest = *std::min_element(ready.constBits(), ready.constBits() + ready.sizeInBytes());
            EXPECT_LE(darkest, 10) << t.what;
            EXPECT_FALSE(BlockImage::lightOnDark(ready)) << t.what;
            EXPECT_EQ(int(TesseractRecognizer::textRows(ready).size()), 2) << t.what << ": both lines hold ink";
        }
    }
}

TEST(TextBlocks, ColouredTextComesOutAsDarkAsBlack)
{
    // By brightness alone a terminal's yellow or cyan on white is a light grey that binarisation drops.
    struct Case {
        const char *what;
        QColor ink;
        QColor ground;
    } cases[] = {
        {"yellow on white", QColor(0xcd, 0xcd, 0x00), Qt::white},
        {"cyan on white", QColor(0x00, 0xcd, 0xcd), Qt::white},
        {"white on the selection colour", Qt::white, QColor(0x35, 0x84, 0xe4)},
        {"grey on a dark ground", QColor(0x8c, 0x8c, 0x8c), QColor(0x1e, 0x1e, 0x1e)},
    };
    for (const Case &c : cases) {
        testsupport::ScreenText text;
        text.lines = kTwoLines;
        text.ink = c.ink;
        text.ground = c.ground;
        const QImage rgb = text.render().convertToFormat(QImage::Format_RGB888);
        const std::vector<TextBlocks::Block> blocks = TextBlocks::find(gray(rgb));
        ASSERT_EQ(blocks.size(), 1u) << c.what;
        const QImage piece = BlockImage::groundDistance(rgb, blocks[0].text, blocks[0].cell, 8);
        EXPECT_EQ(BlockImage::background(piece, piece.rect()), 255) << c.what << ": the ground is white";
        const uchar darkest = *std::min_element(piece.constBits(), piece.constBits() + piece.sizeInBytes());
        const int strongest = std::max({std::abs(c.ink.red() - c.ground.red()), std::abs(c.ink.green() - c.ground.green()),
                                        std::abs(c.ink.blue() - c.ground.blue())});
        EXPECT_LE(int(darkest), 255 - strongest + 8) << c.what << ": ink as dark as its strongest difference";
        EXPECT_EQ(BlockImage::inkRuns(BlockImage::normalised(piece)).size(), 2u) << c.what;
    }
}

TEST(TextBlocks, FaintMarksAreNoText)
{
    struct Case {
        const char *what;
        QImage image;
    } cases[] = {
        {"a hairline border", QImage(300, 120, QImage::Format_RGB32)},
        {"a soft gradient", QImage(300, 120, QImage::Format_RGB32)},
    };
    cases[0].image.fill(Qt::white);
    {
        QPainter p(&cases[0].image);
        p.setPen(QColor(0xee, 0xee, 0xee));
        p.drawRect(10, 10, 280, 100);
    }
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 300; ++x)
            cases[1].image.setPixel(x, y, qRgb(240 - x / 20, 240 - x / 20, 240 - x / 20));
    }
    for (const Case &c : cases)
        EXPECT_TRUE(TextBlocks::find(gray(c.image)).empty()) << c.what;
}

TEST(TextBlocks, AFaintHintBesideABlackHeadingIsStretchedLikeIt)
{
    // One block: a black heading over a light grey hint. Each line comes out black on white.
    QImage image(420, 110, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        QFont heading(QStringLiteral("DejaVu Sans"));
        heading.setPixelSize(18);
        heading.setBold(true);
        p.setFont(heading);
        p.setPen(Qt::black);
        p.drawText(12, 32, QStringLiteral("Privacy and Security"));
        QFont hint(QStringLiteral("DejaVu Sans"));
        hint.setPixelSize(13);
        p.setFont(hint);
        p.setPen(QColor(0xaa, 0xaa, 0xaa));
        p.drawText(12, 50, kTwoLines[0]);
        p.drawText(12, 68, kTwoLines[1]);
    }
    const QImage g = gray(image);
    const std::vector<TextBlocks::Block> blocks = TextBlocks::find(g);
    ASSERT_EQ(blocks.size(), 1u);
    const QImage ready = BlockImage::normalised(BlockImage::cut(g, blocks[0].text, blocks[0].cell, 8));
    EXPECT_EQ(BlockImage::inkRuns(ready).size(), 3u) << "the hint's lines hold ink as the heading does";
    // Unstretched, the hint is too faint to count as ink.
    EXPECT_EQ(BlockImage::inkRuns(BlockImage::cut(g, blocks[0].text, blocks[0].cell, 8)).size(), 1u);
}

namespace {

// The blocks of `image` enlarged `scale` times, and the pictures the engines read of them.
struct Prepared {
    std::vector<TextBlocks::Block> blocks;
    std::vector<QImage> images;

    // The darkest level the engines see within `rect` (in the enlarged picture's coordinates); 255 where no block
    // holds it.
    int darkestIn(const QRect &rect, int scale) const
    {
        const int margin = TesseractRecognizer::kBlockMargin * scale;
        int darkest = 255;
        for (size_t i = 0; i < blocks.size(); ++i) {
            const QPoint origin = blocks[i].text.topLeft() - QPoint(margin, margin);
            const QRect inImage = rect.translated(-origin).intersected(images[i].rect());
            for (int y = inImage.top(); y <= inImage.bottom(); ++y)
                for (int x = inImage.left(); x <= inImage.right(); ++x)
                    darkest = std::min(darkest, int(images[i].constScanLine(y)[x]));
        }
        return darkest;
    }
    size_t inkRuns() const
    {
        size_t runs = 0;
        for (const QImage &image : images)
            runs += BlockImage::inkRuns(image).size();
        return runs;
    }
};

Prepared prepare(const QImage &image, int scale)
{
    QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    if (scale > 1)
        rgb = rgb.scaled(rgb.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_RGB888);
    Prepared p;
    p.blocks = TextBlocks::find(gray(rgb), scale);
    for (const TextBlocks::Block &b : p.blocks)
        p.images.push_back(TesseractRecognizer::blockImage(rgb, b, scale));
    return p;
}

// Heavy letters and a heading of Black-weight type, 72 px, black on white.
QImage heavyHeading()
{
    QImage heavy(700, 140, QImage::Format_RGB32);
    heavy.fill(Qt::white);
    QPainter p(&heavy);
    QFont bold(QStringLiteral("DejaVu Sans"));
    bold.setPixelSize(72);
    bold.setWeight(QFont::Black);
    p.setFont(bold);
    p.setPen(Qt::black);
    p.drawText(10, 100, QStringLiteral("IHMW Big"));
    return heavy;
}

QRect scaled(const QRect &r, int scale)
{
    return QRect(r.topLeft() * scale, r.size() * scale);
}

} // namespace

TEST(TextBlocks, FaintTextAmongDarkTextComesOutAsDarkAsIt)
{
    // A disabled item (light grey on the window's grey) among black ones, wherever it stands, and grey placeholders
    // in their fields beside black labels: each line reaches the engines as dark as the black ones.
    using Row = testsupport::DialogRows::Row;
    const QColor disabled(0xc0, 0xbf, 0xbc);
    const QColor placeholder(0x99, 0x99, 0x99);
    const Row keep{QStringLiteral("Keep a history of translations")};
    const Row send{QStringLiteral("Send anonymous usage statistics")};
    const Row remove{QStringLiteral("Delete entries after thirty days")};
    const Row share{QStringLiteral("Share the history with other devices"), disabled};
    const Row longer{QStringLiteral("Share the history of translations with every other device"), disabled};
    struct Case {
        const char *what;
        std::vector<Row> rows;
    } cases[] = {
        {"a disabled item between enabled ones", {keep, send, share, remove}},
        {"a disabled item first", {share, keep, send}},
        {"a disabled item last", {keep, send, share}},
        {"a disabled item running on past the others", {keep, send, longer}},
        {"grey placeholders beside black labels",
         {{QStringLiteral("Your full name"), placeholder, QStringLiteral("Name:"), true},
          {QStringLiteral("name@example.com"), placeholder, QStringLiteral("Email:"), true}}},
    };
    for (const Case &c : cases) {
        testsupport::DialogRows dialog;
        dialog.rows = c.rows;
        const QImage image = dialog.render();
        for (const int scale : {1, 2}) {
            const Prepared p = prepare(image, scale);
            EXPECT_GE(p.inkRuns(), c.rows.size()) << c.what << " at " << scale << "x: every line holds ink";
            for (size_t i = 0; i < c.rows.size(); ++i)
                EXPECT_LE(p.darkestIn(scaled(dialog.textRect(i), scale), scale), 40)
                    << c.what << " at " << scale << "x, line " << i;
        }
    }
}

TEST(TextBlocks, TextOnASelectionComesOutDarkOnLight)
{
    // One word of a line selected: white on the highlight colour, within dark text on light or light on dark.
    struct Case {
        const char *what;
        QColor ink, ground;
    } cases[] = {
        {"a light theme", Qt::black, Qt::white},
        {"a dark theme", QColor(0xd0, 0xd0, 0xd0), QColor(0x2d, 0x2d, 0x2d)},
    };
    for (const Case &c : cases) {
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        const QFontMetrics metrics(font);
        const QString before = QStringLiteral("Send the invoice to the "), word = QStringLiteral("billing"),
                      after = QStringLiteral(" address today");
        QImage image(metrics.horizontalAdvance(before + word + after) + 24, 40, QImage::Format_RGB32);
        image.fill(c.ground);
        const QRect selection(12 + metrics.horizontalAdvance(before), 10, metrics.horizontalAdvance(word), 20);
        {
            QPainter p(&image);
            p.setFont(font);
            p.fillRect(selection, QColor(0x35, 0x84, 0xe4));
            p.setPen(c.ink);
            p.drawText(12, 25, before);
            p.drawText(selection.right() + 1, 25, after);
            p.setPen(Qt::white);
            p.drawText(selection.left(), 25, word);
        }
        for (const int scale : {1, 2}) {
            const Prepared p = prepare(image, scale);
            ASSERT_EQ(p.blocks.size(), 1u) << c.what;
            const QRect inside = scaled(selection.adjusted(1, 1, -1, -1), scale);
            EXPECT_LE(p.darkestIn(inside, scale), 40) << c.what << " at " << scale << "x: the selected word is dark";
            // The highlight itself is ground: most of its pixels are white.
            const int margin = TesseractRecognizer::kBlockMargin * scale;
            const QRect inImage = inside.translated(-(p.blocks[0].text.topLeft() - QPoint(margin, margin)));
            EXPECT_EQ(BlockImage::background(p.images[0], inImage), 255) << c.what << " at " << scale << "x";
        }
    }
    // Heavy black letters are no fill: they come out as dark as they are.
    const QImage heavy = heavyHeading();
    const QImage rgb = heavy.convertToFormat(QImage::Format_RGB888);
    const QImage distance = BlockImage::groundDistance(rgb, heavy.rect(), heavy.rect(), 0);
    const QImage g = gray(heavy);
    EXPECT_EQ(std::count_if(distance.constBits(), distance.constBits() + distance.sizeInBytes(), [](uchar v) { return v < 128; }),
              std::count_if(g.constBits(), g.constBits() + g.sizeInBytes(), [](uchar v) { return v < 128; }));
}

TEST(TextBlocks, RulesGoAndLettersAndDashesStay)
{
    // A field's frame goes over to the ground, whatever its grey; the text inside it stays as it was.
    for (const QColor frame : {QColor(0xbd, 0xbd, 0xbd), QColor(0x40, 0x40, 0x40)}) {
        testsupport::DialogRows field;
        field.rows = {{QStringLiteral("Search files and folders"), QColor(0x99, 0x99, 0x99), QString(), true}};
        field.frame = frame;
        field.window = Qt::white;
        const QImage g = gray(field.render());
        const QImage cleaned = BlockImage::withoutRules(g, 1);
        const QRect text = field.textRect(0);
        const int frameTop = text.top() - 7;
        for (int x = text.left(); x <= text.right(); ++x)
            EXPECT_EQ(cleaned.constScanLine(frameTop)[x], 255) << "the frame's top edge at column " << x;
        for (int y = text.top(); y <= text.bottom(); ++y)
            ASSERT_EQ(std::memcmp(cleaned.constScanLine(y) + text.left(), g.constScanLine(y) + text.left(),
                                  size_t(text.width())),
                      0)
                << "the text's row " << y;
    }
    // Dashes of a terminal listing, and long words, at 1x and enlarged, are not rules.
    testsupport::ScreenText listing;
    listing.lines = {QStringLiteral("-rw-r--r-- 1 anna staff 20480 Feb 27 meeting-notes.txt"),
                     QStringLiteral("lrwxrwxrwx 1 anna staff    11 Feb 20 latest -> invoices"),
                     QStringLiteral("==== ---- ____ Illuminating, unmistakably")};
    listing.family = QStringLiteral("DejaVu Sans Mono");
    listing.pixelSize = 12;
    for (const int scale : {1, 2}) {
        QImage g = gray(listing.render());
        if (scale > 1)
            g = g.scaled(g.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
        const QImage cleaned = BlockImage::withoutRules(g, scale);
        EXPECT_EQ(std::memcmp(cleaned.constBits(), g.constBits(), size_t(g.sizeInBytes())), 0) << scale << "x";
    }
    // Nor are the dashes of a narrow terminal font, which touch and make one line as long as a rule.
    QImage narrow(420, 44, QImage::Format_Grayscale8);
    narrow.fill(255);
    {
        QPainter p(&narrow);
        QFont mono(QStringLiteral("DejaVu Sans Mono"));
        mono.setPixelSize(11);
        mono.setLetterSpacing(QFont::AbsoluteSpacing, -3);
        p.setFont(mono);
        p.setPen(Qt::black);
        p.drawText(6, 17, QStringLiteral("drwx------ 9 anna anna 4096 Mar  2 18:20 .config"));
        p.drawText(6, 35, QStringLiteral("-rw------- 1 anna anna 8812 Mar  3 09:40 .bash_history"));
    }
    for (const int scale : {1, 2}) {
        QImage g = narrow;
        if (scale > 1)
            g = g.scaled(g.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
        const QImage cleaned = BlockImage::withoutRules(g, scale);
        EXPECT_EQ(std::memcmp(cleaned.constBits(), g.constBits(), size_t(g.sizeInBytes())), 0)
            << "touching dashes at " << scale << "x";
    }
}

namespace {

// `text` rendered, enlarged `scale` times and stretched to full contrast.
QImage normalisedAt(const testsupport::ScreenText &text, int scale)
{
    QImage g = gray(text.render());
    if (scale > 1)
        g = g.scaled(g.size() * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
    return BlockImage::normalised(g);
}

} // namespace

TEST(TextBlocks, ATerminalsCursorBlockGoesAndItsTextStays)
{
    for (const bool hollow : {false, true}) {
        for (const int scale : {1, 2}) {
            testsupport::ScreenText text;
            text.lines = {QStringLiteral("drwxr-xr-x 3 anna staff 4096 docs"), QStringLiteral("The build finished.")};
            text.family = QStringLiteral("DejaVu Sans Mono");
            text.pixelSize = 13;
            text.terminal = true;
            text.hollowCursor = hollow;
            const QImage ready = normalisedAt(text, scale);
            const QImage cleaned = BlockImage::withoutCursorBlocks(ready, scale);
            const auto before = BlockImage::inkRuns(ready);
            const auto after = BlockImage::inkRuns(cleaned);
            ASSERT_EQ(before.size(), 3u) << "two lines and the cursor, hollow " << hollow << " at " << scale << "x";
            ASSERT_EQ(after.size(), 2u) << "the cursor is gone, hollow " << hollow << " at " << scale << "x";
            EXPECT_EQ(after[0], before[0]);
            EXPECT_EQ(after[1], before[1]);
            for (int y = 0; y < before[1].second; ++y)
                ASSERT_EQ(std::memcmp(ready.constScanLine(y), cleaned.constScanLine(y), size_t(ready.width())), 0)
                    << "the text's rows are untouched, row " << y;
        }
    }
    // Letters that are solid bars, and a filled bullet beside text, stay.
    QImage marks(200, 60, QImage::Format_Grayscale8);
    marks.fill(255);
    {
        QPainter p(&marks);
        QFont bold(QStringLiteral("DejaVu Sans"));
        bold.setPixelSize(28);
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(Qt::black);
        p.drawText(10, 40, QStringLiteral("Il1|"));
    }
    const QImage kept = BlockImage::withoutCursorBlocks(marks, 1);
    EXPECT_EQ(std::memcmp(kept.constBits(), marks.constBits(), size_t(marks.sizeInBytes())), 0);
    // The stems of i, l and j of interface text, enlarged for reading, stay too.
    testsupport::ScreenText stems;
    stems.lines = {QStringLiteral("ill lit jilt, Illinois"), QStringLiteral("will automatically fill")};
    stems.pixelSize = 15;
    const QImage small = gray(stems.render());
    const QImage enlarged =
        small.scaled(small.size() * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_Grayscale8);
    const QImage stemsKept = BlockImage::withoutCursorBlocks(enlarged, 2);
    EXPECT_EQ(std::memcmp(stemsKept.constBits(), enlarged.constBits(), size_t(enlarged.sizeInBytes())), 0);
    // Nor do the squares of Hangul (마, 모), small or large, as read or enlarged.
    for (const int size : {14, 22}) {
        for (const int scale : {1, 2}) {
            testsupport::ScreenText hangul;
            hangul.lines = {QString::fromUtf8("마지막 동기화는 오 분 전에"), QString::fromUtf8("모두 마침 마감")};
            hangul.family = QStringLiteral("NanumGothic");
            hangul.pixelSize = size;
            const QImage ready = normalisedAt(hangul, scale);
            const QImage cleaned = BlockImage::withoutCursorBlocks(ready, scale);
            EXPECT_EQ(std::memcmp(cleaned.constBits(), ready.constBits(), size_t(ready.sizeInBytes())), 0)
                << size << " px at " << scale << "x";
        }
    }
}

TEST(TextBlocks, AnIconBesideTextGoesAndEvenBoldTextStays)
{
    for (const int size : {32, 40, 48}) {
        testsupport::ScreenText text;
        text.lines = kTwoLines;
        text.ink = QColor(0x99, 0x99, 0x99);
        text.iconSize = size;
        const QImage rgb = text.render().convertToFormat(QImage::Format_RGB888);
        const std::vector<TextBlocks::Block> blocks = TextBlocks::find(gray(rgb));
        ASSERT_EQ(blocks.size(), 1u) << size;
        const QImage ready = BlockImage::normalised(BlockImage::groundDistance(rgb, blocks[0].text, blocks[0].cell, 8));
        const QImage cleaned = BlockImage::withoutPictures(ready, 1);
        // The icon's columns (at the left, up to its size and the gap) are blank; the text's are untouched.
        const int iconRight = 8 + size + 4;
        for (int y = 0; y < cleaned.height(); ++y) {
            const uchar *row = cleaned.constScanLine(y);
            ASSERT_TRUE(std::all_of(row, row + iconRight, [](uchar v) { return v >= 128; })) << size << " row " << y;
            ASSERT_EQ(std::memcmp(row + iconRight, ready.constScanLine(y) + iconRight, size_t(ready.width() - iconRight)), 0)
                << size << " row " << y;
        }
    }
    // Round icons beside a message: an outlined one with a mark in it, and a filled one with a white mark (no
    // selection, though it is a fill of another colour holding something).
    for (const bool outlined : {true, false}) {
        QImage image(520, 64, QImage::Format_RGB32);
        image.fill(QColor(0xf6, 0xf5, 0xf4));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(14);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            if (outlined) {
                p.setPen(QPen(QColor(0x40, 0x40, 0x40), 2));
                p.drawEllipse(QRectF(9, 13, 38, 38));
            } else {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(0xe0, 0x1b, 0x24));
                p.drawEllipse(QRectF(8, 12, 40, 40));
            }
            QFont mark = font;
            mark.setPixelSize(26);
            mark.setBold(true);
            p.setFont(mark);
            p.setPen(outlined ? QColor(0x40, 0x40, 0x40) : QColor(Qt::white));
            p.drawText(QRect(8, 12, 40, 40), Qt::AlignCenter, outlined ? QStringLiteral("i") : QStringLiteral("x"));
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(64, 28, kTwoLines[0]);
            p.drawText(64, 48, kTwoLines[1]);
        }
        for (const int scale : {1, 2}) {
            const Prepared p = prepare(image, scale);
            ASSERT_EQ(p.blocks.size(), 1u) << outlined;
            const int margin = TesseractRecognizer::kBlockMargin * scale;
            const QPoint origin = p.blocks[0].text.topLeft() - QPoint(margin, margin);
            const QRect icon = scaled(QRect(6, 10, 44, 44), scale).translated(-origin).intersected(p.images[0].rect());
            for (int y = icon.top(); y <= icon.bottom(); ++y)
                for (int x = icon.left(); x <= icon.right(); ++x)
                    ASSERT_GE(p.images[0].constScanLine(y)[x], 200)
                        << (outlined ? "outlined" : "filled") << " icon at " << scale << "x, left at " << x << "," << y;
            EXPECT_EQ(BlockImage::inkRuns(p.images[0]).size(), 2u) << outlined << " at " << scale << "x";
        }
    }
    // Outlined pages of a file list, hardly taller than the names beside them, as read (enlarged, their outline
    // comes out too light to close).
    {
        QImage image(320, 64, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(14);
            p.setFont(font);
            const QStringList names{QStringLiteral("Quarterly report.pdf"), QStringLiteral("meeting-notes.txt")};
            for (int row = 0; row < 2; ++row) {
                const int top = 8 + row * 28;
                p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
                p.setBrush(Qt::NoBrush);
                p.drawPolygon(QPolygonF({QPointF(10.5, top + 0.5), QPointF(21.5, top + 0.5), QPointF(25.5, top + 4.5),
                                         QPointF(25.5, top + 19.5), QPointF(10.5, top + 19.5)}));
                p.setPen(Qt::black);
                p.drawText(34, top + 15, names[row]);
            }
        }
        for (const int scale : {1}) {
            const Prepared p = prepare(image, scale);
            ASSERT_EQ(p.blocks.size(), 1u) << "pages at " << scale << "x";
            const int margin = TesseractRecognizer::kBlockMargin * scale;
            const QPoint origin = p.blocks[0].text.topLeft() - QPoint(margin, margin);
            const QRect icons = scaled(QRect(9, 7, 18, 50), scale).translated(-origin).intersected(p.images[0].rect());
            for (int y = icons.top(); y <= icons.bottom(); ++y)
                for (int x = icons.left(); x <= icons.right(); ++x)
                    ASSERT_GE(p.images[0].constScanLine(y)[x], 200) << "page at " << scale << "x, at " << x << "," << y;
        }
    }
    // Heavy letters, large bullets and a heading of black type are text, whatever their size.
    const QImage heavy = gray(heavyHeading());
    const QImage kept = BlockImage::withoutPictures(heavy, 1);
    EXPECT_EQ(std::memcmp(kept.constBits(), heavy.constBits(), size_t(heavy.sizeInBytes())), 0);
}

TEST(TextBlocks, OnlyLargeTextIsReadAsItIs)
{
    const QStringList four{QStringLiteral("Open the file"), QStringLiteral("Save a copy"), QStringLiteral("Print it"),
                           QStringLiteral("Close the window")};
    struct Case {
        const char *what;
        int pixelSize;
        int iconSize;
        QStringList lines;
        bool large;
    } cases[] = {
        {"interface text of 14 px is enlarged", 14, 0, four, false},
        {"text of 17 px is enlarged", 17, 0, four, false},
        {"text of 22 px is read as it is", 22, 0, four, true},
        {"an icon taller than two lines beside them does not make them large", 14, 48, kTwoLines, false},
        {"a single line is no measure", 28, 0, {QStringLiteral("Heading")}, false},
    };
    for (const Case &c : cases) {
        testsupport::ScreenText text;
        text.lines = c.lines;
        text.pixelSize = c.pixelSize;
        text.iconSize = c.iconSize;
        EXPECT_EQ(TesseractRecognizer::textLineHeight(gray(text.render())) >= TesseractRecognizer::kLargeText, c.large) << c.what;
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
