#pragma once

#include "async/Async.h"
#include "platform/recognition/RecognizedText.h"

#include <QImage>

#include <memory>

// Reads the text of an image off the GUI thread. The result arrives through the returned Async; an engine
// failure (missing language data, a failed start) is a PlatformError with a clear text.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    virtual Async<RecognizedText> recognize(const QImage &image) = 0;
    // Starts loading what a first recognition needs, off the calling thread, so that it is ready sooner; returns
    // at once. Nothing by default.
    virtual void warmUp() {}
};

using TextRecognizerPtr = std::shared_ptr<TextRecognizer>;
