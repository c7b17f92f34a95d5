/*
 * Tests how recognised lines become one OCRResult or an OCRError, first with a recogniser that
 * returns fixed lines and then with real Tesseract. The local recognize() helper turns the
 * asynchronous call into a plain one by running the event loop until an answer arrives, and the
 * tests examine the returned Result. The fixed lines allow exact checks of joining, averaging and
 * error mapping. The real runs use rendered images and accept a measured accuracy, except where no
 * text or no language data is the point.
 */
#include "core/recognition/OCRError.h"
#include "core/recognition/VisionOCRProvider.h"
#include "platform/tesseract/TesseractEngine.h"
#include "platform/tesseract/TesseractRecognizer.h"

#include "TestSupport.h"
#include "TextFixture.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Hands back fixed lines, or fails.
class FixedRecognizer final : public TextRecognizer {
public:
    // Left empty, it makes recognize() fail; an empty list of lines is a different case, a success
    // that found nothing.
    std::optional<RecognizedText> text;
    // Lets a test prove that the recogniser was not asked at all. Failed calls are counted too.
    int calls = 0;
    Async<RecognizedText> recognize(const QImage &) override
    {
        ++calls;
        if (text)
            return Async<RecognizedText>::resolved(*text);
        return Async<RecognizedText>::rejected(
            PlatformError(QStringLiteral("tesseract"), QStringLiteral("The engine is broken.")));
    }
};

Result<OCRResult> recognize(VisionOCRProvider &provider, const QImage &image)
{
    // Optional because there is no result until the callback has run.
    std::optional<Result<OCRResult>> result;
    // Declared after result, so it is destroyed first: the callback that writes to result is bound
    // to an object that does not outlive it.
    QObject context;
    provider.recognizeText(image).then(&context, [&](Result<OCRResult> r) { result.emplace(std::move(r)); });
    // One minute leaves room for real recognition. An EXPECT lets the function go on after a
    // timeout and still return a value.
    EXPECT_TRUE(testsupport::waitFor([&] { return result.has_value(); }, 60000));
    // A timeout comes back as RecognitionFailed, the kind two tests below expect, but the EXPECT
    // above has already failed the test by then.
    return result ? *result : Result<OCRResult>(OCRError::recognitionFailed(QStringLiteral("timed out")));
}

bool isNoTextFound(const Result<OCRResult> &result)
{
    // The order matters: error() is read only when there is no value, and as<OCRError>() is
    // dereferenced only after the type has been checked.
    return !result.ok() && result.error().is<OCRError>() &&
           result.error().as<OCRError>()->kind() == OCRError::Kind::NoTextFound;
}

// Used with the fixed recogniser, where the content is irrelevant, and with Tesseract, where white
// everywhere must give no text.
QImage blankImage()
{
    QImage image(640, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

TEST(VisionOCRProvider, LinesAndMeanConfidence)
{
    struct Case {
        const char *what;
        std::vector<RecognizedText::Line> lines;
        std::optional<QString> text; // nothing: noTextFound
        // Not compared when no text is expected. In the row with blank lines the mean is (0.4 +
        // 0.6) / 2 = 0.5; counting the two blank lines as well would give 0.7.
        float confidence;
    } cases[] = {
        {"three lines, one line feed between each two", {{"one", 0.25f}, {"two", 0.5f}, {"three", 0.75f}},
         QStringLiteral("one\ntwo\nthree"), 0.5f},
        {"0.2, 0.3, 0.4 in 32-bit arithmetic is just below 0.3", {{"a", 0.2f}, {"b", 0.3f}, {"c", 0.4f}},
         QStringLiteral("a\nb\nc"), 0.29999998f},
        {"a single line keeps its confidence and has no line feed", {{"only", 0.8f}}, QStringLiteral("only"), 0.8f},
        {"blank lines are left out of text and mean", {{"a", 0.4f}, {"  ", 0.9f}, {"", 0.9f}, {"b", 0.6f}},
         QStringLiteral("a\nb"), 0.5f},
        {"spaces inside a line are kept", {{" x  y ", 0.5f}}, QStringLiteral(" x  y "), 0.5f},
        {"only blank lines is no text", {{" ", 0.9f}}, std::nullopt, 0.0f},
        {"no lines is no text", {}, std::nullopt, 0.0f},
    };
    for (const Case &c : cases) {
        auto recognizer = std::make_shared<FixedRecognizer>();
        recognizer->text = RecognizedText{c.lines, QStringLiteral("test")};
        VisionOCRProvider provider(recognizer);
        const Result<OCRResult> result = recognize(provider, blankImage());
        if (!c.text) {
            EXPECT_TRUE(isNoTextFound(result)) << c.what;
            continue;
        }
        ASSERT_TRUE(result.ok()) << c.what;
        EXPECT_EQ(result.value().text, *c.text) << c.what;
        // Compared bit for bit, so the mean has to be computed in float; the 0.2, 0.3, 0.4 row
        // would show a change of arithmetic.
        EXPECT_EQ(result.value().confidence, c.confidence) << c.what;
        EXPECT_FALSE(result.value().detectedLanguage.has_value()) << c.what;
    }
    EXPECT_LT(OCRResult::meanConfidence({0.2f, 0.3f, 0.4f}), 0.3f);
}

TEST(VisionOCRProvider, EngineFailureIsRecognitionFailedWithItsDetail)
{
    // With no text set, the recogniser rejects with a PlatformError. The provider must wrap it as
    // an OCRError and carry its message along as the detail.
    auto recognizer = std::make_shared<FixedRecognizer>();
    VisionOCRProvider provider(recognizer);
    const Result<OCRResult> result = recognize(provider, blankImage());
    ASSERT_FALSE(result.ok());
    ASSERT_TRUE(result.error().is<OCRError>());
    EXPECT_EQ(result.error().as<OCRError>()->kind(), OCRError::Kind::RecognitionFailed);
    // The expected description is in English, so a language set earlier has to be cleared before
    // it is read.
    testsupport::clearAppLanguage();
    EXPECT_EQ(result.error().localizedDescription(), QStringLiteral("Text recognition failed: The engine is broken."));
}

TEST(VisionOCRProvider, NullOrEmptyImageHasNoText)
{
    auto recognizer = std::make_shared<FixedRecognizer>();
    // The recogniser would gladly return a line. Getting no text and a count of 0 shows that the
    // provider turns such images away before asking it.
    recognizer->text = RecognizedText{{{"ghost", 0.9f}}, QString()};
    VisionOCRProvider provider(recognizer);
    EXPECT_TRUE(isNoTextFound(recognize(provider, QImage())));
    EXPECT_TRUE(isNoTextFound(recognize(provider, QImage(0, 10, QImage::Format_RGB32))));
    EXPECT_EQ(recognizer->calls, 0);
}

// Line feeds go from the end however many there are, and the direction marks U+200F and U+200E go
// wherever they stand. The space next to a mark stays, so the two Arabic words remain apart.
TEST(TesseractEngine, CleansTerminatorsAndDirectionMarks)
{
    struct Case {
        QString raw;
        QString expected;
    } cases[] = {
        {QStringLiteral("Hello world\n"), QStringLiteral("Hello world")},
        {QStringLiteral("end of paragraph\n\n"), QStringLiteral("end of paragraph")},
        {QString::fromUtf8("\u200Fمرحبا \u200Eبكم\n"), QString::fromUtf8("مرحبا بكم")},
        {QStringLiteral("no terminator"), QStringLiteral("no terminator")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TesseractEngine::cleanLine(c.raw), c.expected) << qPrintable(c.raw);
}

// Against real Tesseract and its installed models.

TEST(TesseractRecognition, BlankImageHasNoText)
{
    VisionOCRProvider provider(TesseractRecognizer::shared());
    EXPECT_TRUE(isNoTextFound(recognize(provider, blankImage())));
}

TEST(TesseractRecognition, ThreeEnglishLinesComeBackAsThreeLines)
{
    const QStringList lines{QStringLiteral("The quick brown fox jumps over the lazy dog."),
                            QStringLiteral("Pack my box with five dozen liquor jugs."),
                            QStringLiteral("How vexingly quick daft zebras jump!")};
    VisionOCRProvider provider(TesseractRecognizer::shared());
    const Result<OCRResult> result =
        recognize(provider, testsupport::renderTextImage(lines, QStringLiteral("DejaVu Sans"), 18));
    ASSERT_TRUE(result.ok()) << qPrintable(result.error().debugDescription());
    const QString text = result.value().text;
    // Three lines need two separators. Together with the next two checks this rules out empty
    // lines between them and a line feed left at the end.
    EXPECT_EQ(text.count(QLatin1Char('\n')), 2) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("\n\n"))) << qPrintable(text);
    EXPECT_FALSE(text.endsWith(QLatin1Char('\n')));
    // Real recognition may misread a character, so a share of correct characters is required
    // instead of equal text.
    EXPECT_GE(testsupport::characterAccuracy(lines.join(QLatin1Char('\n')), text), 0.97) << qPrintable(text);
    EXPECT_GT(result.value().confidence, 0.75f);
    // Tesseract reports confidence from 0 to 100; the upper bound shows that it has been scaled to
    // the range from 0 to 1.
    EXPECT_LE(result.value().confidence, 1.0f);
}

TEST(TesseractRecognition, KoreanLineWithoutSpacesInsideWords)
{
    const QString line = QString::fromUtf8("대한민국의 수도는 서울입니다");
    VisionOCRProvider provider(TesseractRecognizer::shared());
    const Result<OCRResult> result =
        recognize(provider, testsupport::renderTextImage({line}, QStringLiteral("NanumGothic"), 22));
    ASSERT_TRUE(result.ok()) << qPrintable(result.error().debugDescription());
    const QString text = result.value().text;
    // Three words have two spaces. A space put between syllables inside a word would raise the
    // count.
    EXPECT_EQ(text.count(QLatin1Char(' ')), 2) << qPrintable(text);
    EXPECT_GE(testsupport::characterAccuracy(line, text), 0.9) << qPrintable(text);
}

TEST(TesseractRecognition, MissingLanguageDataIsRecognitionFailed)
{
    // An existing but empty directory serves as the data path, so no language model can be loaded
    // from it.
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    VisionOCRProvider provider(std::make_shared<TesseractRecognizer>(empty.path()));
    const Result<OCRResult> result = recognize(
        provider, testsupport::renderTextImage({QStringLiteral("Some text")}, QStringLiteral("DejaVu Sans"), 18));
    ASSERT_FALSE(result.ok());
    ASSERT_TRUE(result.error().is<OCRError>());
    EXPECT_EQ(result.error().as<OCRError>()->kind(), OCRError::Kind::RecognitionFailed);
    // The kind alone would also fit other failures; the detail shows that the missing language
    // data was the reason.
    EXPECT_TRUE(result.error().as<OCRError>()->detail().contains(QStringLiteral("not installed")))
        << qPrintable(result.error().as<OCRError>()->detail());
}
