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
};

using OCRProviderPtr = std::shared_ptr<OCRProvider>;
