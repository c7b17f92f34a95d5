#pragma once

#include "async/Async.h"
#include "core/recognition/OCRResult.h"

#include <QImage>

#include <memory>

// Text recognition: an image in, its text out (or OCRError.noTextFound when it has none).
class OCRProvider {
public:
    virtual ~OCRProvider() = default;
    virtual Async<OCRResult> recognizeText(const QImage &image) = 0;
    // A recognition is likely soon (the user is selecting a region): start loading what it needs, without
    // waiting. Nothing by default.
    virtual void warmUp() {}
};

using OCRProviderPtr = std::shared_ptr<OCRProvider>;
