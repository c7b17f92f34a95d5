/*
 * Turns an image into joined text by way of a recognizer. Empty images are rejected before any
 * engine is fetched; otherwise the engine's answer passes through resultFrom, whose success or
 * error completes the promise. Engine failures are logged in debug form and passed on in localized
 * form.
 */
#include "core/recognition/VisionOCRProvider.h"

#include "core/recognition/OCRError.h"
#include "platform/log/Log.h"
#include "platform/recognition/TextRecognizerFactory.h"

#include <QStringList>
#include <QThreadPool>

VisionOCRProvider::VisionOCRProvider(TextRecognizerPtr recognizer, QObject *parent)
    : QObject(parent), m_recognizer(std::move(recognizer))
{
}

Async<OCRResult> VisionOCRProvider::recognizeText(const QImage &image)
{
    if (image.isNull() || image.width() == 0 || image.height() == 0)
        return Async<OCRResult>::rejected(OCRError::noTextFound());
    if (!m_recognizer)
        m_recognizer = TextRecognizerFactory::shared();

    Promise<OCRResult> promise;
    m_recognizer->recognize(image).then(this, [promise](Result<RecognizedText> read) {
        if (!read.ok()) {
            qCWarning(lcOcr) << "recognition failed:" << read.error().debugDescription();
            promise.reject(OCRError::recognitionFailed(read.error().localizedDescription()));
            return;
        }
        Result<OCRResult> result = resultFrom(read.value());
        if (result.ok())
            qCDebug(lcOcr) << "recognised" << redacted(lcOcr(), result.value().text) << "confidence"
                           << result.value().confidence << "with" << read.value().model;
        promise.complete(std::move(result));
    });
    return promise.future();
}

void VisionOCRProvider::warmUp()
{
    // A recognizer already held is warmed up directly on the calling thread. The worker below
    // leaves m_recognizer alone, so recognizeText still fetches the shared one itself.
    if (m_recognizer) {
        m_recognizer->warmUp();
        return;
    }
    // Loading the module takes a moment: not on the GUI thread while the user drags.
    QThreadPool::globalInstance()->start([] { TextRecognizerFactory::shared()->warmUp(); });
}

Result<OCRResult> VisionOCRProvider::resultFrom(const RecognizedText &text)
{
    QStringList lines;
    std::vector<float> confidences;
    for (const RecognizedText::Line &line : text.lines) {
        if (line.text.trimmed().isEmpty())
            continue;
        // Both lists grow together, so a blank line affects neither text nor mean: "A" at 0.9, a
        // blank at 0.1 and "B" at 0.7 give "A\nB" and about 0.8. Kept lines stay untrimmed.
        lines.append(line.text);
        confidences.push_back(line.confidence);
    }
    if (lines.isEmpty())
        return OCRError::noTextFound();
    OCRResult result;
    result.text = lines.join(QLatin1Char('\n'));
    result.confidence = OCRResult::meanConfidence(confidences);
    return result;
}
