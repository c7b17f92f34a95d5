/*
 * Checks text recognition through a module loaded at run time, both when loading fails and when it
 * works. The loader's product goes straight into a VisionOCRProvider, so a failed load shows up
 * only later, as the error of the recognition. recognize() turns the provider's asynchronous
 * answer into a plain result by running the event loop, and both tests feed it the same rendered
 * sentence.
 */
#include "core/recognition/OCRError.h"
#include "core/recognition/VisionOCRProvider.h"
#include "platform/recognition/TextRecognizerFactory.h"
#include "platform/recognition/TextRecognizerModule.h"

#include "TestSupport.h"
#include "TextFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Blocks for at most 60 s. On a timeout it fails the test and still returns an error, so callers
// have a result to inspect.
Result<OCRResult> recognize(VisionOCRProvider &provider, const QImage &image)
{
    std::optional<Result<OCRResult>> result;
    // Ties the continuation to this call: context is declared after result and so destroyed before
    // it, and a late answer cannot write into a dead local.
    QObject context;
    provider.recognizeText(image).then(&context, [&](Result<OCRResult> r) { result.emplace(std::move(r)); });
    EXPECT_TRUE(testsupport::waitFor([&] { return result.has_value(); }, 60000));
    return result ? *result : Result<OCRResult>(OCRError::recognitionFailed(QStringLiteral("timed out")));
}

// The sentence must stay the same as the expected text in BuiltModuleReadsText.
QImage englishLine()
{
    return testsupport::renderTextImage({QStringLiteral("The quick brown fox jumps over the lazy dog.")},
                                        QStringLiteral("DejaVu Sans"), 18);
}

} // namespace

TEST(TextRecognizerFactory, ModuleThatCannotBeLoadedIsRecognitionFailed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The file carries the module's own name, so only its content is wrong.
    const QString garbage = dir.filePath(QString::fromLatin1(TextRecognizerModule::kFileName));
    {
        // The inner scope closes the file, so the text is on disk before loading is tried.
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a shared library\n");
    }
    struct Case {
        const char *what;
        QStringList candidates;
        QString mentions;
    };
    // Every case shares the "could not be loaded" text; mentions holds the part that tells the
    // causes apart, such as the full path of the garbage file.
    const Case cases[] = {
        {"nowhere to look", {}, QStringLiteral("nowhere to look")},
        {"missing file", {dir.filePath(QStringLiteral("missing/libquillora_tesseract.so"))},
         QStringLiteral("no such file")},
        {"not a library", {garbage}, garbage},
    };
    for (const Case &c : cases) {
        VisionOCRProvider provider(TextRecognizerFactory::load(c.candidates));
        const Result<OCRResult> result = recognize(provider, englishLine());
        ASSERT_FALSE(result.ok()) << c.what;
        // Asserted before as<OCRError>(), whose pointer is dereferenced below.
        ASSERT_TRUE(result.error().is<OCRError>()) << c.what;
        const OCRError *error = result.error().as<OCRError>();
        EXPECT_EQ(error->kind(), OCRError::Kind::RecognitionFailed) << c.what;
        EXPECT_TRUE(error->detail().contains(QStringLiteral("(libquillora_tesseract.so) could not be loaded")))
            << c.what << ": " << qPrintable(error->detail());
        EXPECT_TRUE(error->detail().contains(c.mentions)) << c.what << ": " << qPrintable(error->detail());
    }
}

// The module built with the program, the way the program finds it, reads with real Tesseract.
TEST(TextRecognizerFactory, BuiltModuleReadsText)
{
    VisionOCRProvider provider(TextRecognizerFactory::shared());
    const Result<OCRResult> result = recognize(provider, englishLine());
    ASSERT_TRUE(result.ok()) << qPrintable(result.error().debugDescription());
    // Compared by share of matching characters, so a rare misread does not fail the test.
    EXPECT_GE(testsupport::characterAccuracy(QStringLiteral("The quick brown fox jumps over the lazy dog."),
                                             result.value().text),
              0.95)
        << qPrintable(result.value().text);
    EXPECT_EQ(TextRecognizerFactory::shared(), TextRecognizerFactory::shared()) << "loaded once";
}
