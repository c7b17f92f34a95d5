#pragma once

#include <QString>

#include <vector>

// What a recognition engine read in one image: its lines in reading order, each with the engine's confidence.
struct RecognizedText {
    struct Line {
        QString text;     // without line terminators
        float confidence; // 0..1
    };
    std::vector<Line> lines;
    QString model; // the engine's model that produced the lines ("Latin", "kor+eng"), for logs and measurements
};
