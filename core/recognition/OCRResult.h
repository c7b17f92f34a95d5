#pragma once

#include "core/settings/Language.h"

#include <QString>

#include <optional>
#include <vector>

// What text recognition found in one image.
struct OCRResult {
    QString text;                             // the lines, joined by one line feed
    std::optional<Language> detectedLanguage; // left empty by our recognizer
    float confidence = 0.0f;                  // mean line confidence, 0..1

    // The mean of per-line confidences (already 0..1), added in order in 32-bit float.
    static float meanConfidence(const std::vector<float> &lineConfidences);
};
