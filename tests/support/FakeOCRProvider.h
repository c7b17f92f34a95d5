#pragma once

#include "core/recognition/OCRProvider.h"

#include <vector>

// Recognition completed by hand: each call leaves a pending promise in `calls`.
class FakeOCRProvider : public OCRProvider {
public:
    struct Call {
        QImage image;
        Promise<OCRResult> promise;
    };

    Async<OCRResult> recognizeText(const QImage &image) override
    {
        calls.push_back({image, Promise<OCRResult>()});
        return calls.back().promise.future();
    }

    void warmUp() override { ++warmUps; }

    std::vector<Call> calls;
    int warmUps = 0;
};
