/*
 * Averages line confidences; an empty list gives 0 rather than a division by zero.
 */
#include "core/recognition/OCRResult.h"

float OCRResult::meanConfidence(const std::vector<float> &lineConfidences)
{
    if (lineConfidences.empty())
        return 0.0f;
    float sum = 0.0f;
    for (float c : lineConfidences)
        sum += c;
    return sum / float(lineConfidences.size());
}
