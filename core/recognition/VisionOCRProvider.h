#pragma once

#include "core/recognition/OCRProvider.h"
#include "platform/recognition/TextRecognizer.h"

#include <QObject>

// The program's text recognition: the lines the on-device engine reads in an image, with no language to choose.
// Lines come back joined by one line feed, blank ones left out; the confidence is the mean of the lines' own.
// An image without any line fails with OCRError.noTextFound; an engine that cannot run fails with
// OCRError.recognitionFailed and the engine's own explanation. Used on the GUI thread, which never waits:
// the engine works on threads of its own and the result arrives on a later turn of the event loop.
class VisionOCRProvider : public QObject, public OCRProvider {
    Q_OBJECT

public:
    // Without a recognizer, the program's shared one is used (its module is loaded at the first recognition).
    explicit VisionOCRProvider(TextRecognizerPtr recognizer = nullptr, QObject *parent = nullptr);

    Async<OCRResult> recognizeText(const QImage &image) override;
    // Loads the recognition module (when it is not loaded yet) and the engines a first recognition needs, on a
    // worker thread.
    void warmUp() override;

    // The result of what the engine read: the non-blank lines joined by "\n" and their mean confidence, or
    // OCRError.noTextFound when no line is left.
    static Result<OCRResult> resultFrom(const RecognizedText &text);

private:
    TextRecognizerPtr m_recognizer;
};
