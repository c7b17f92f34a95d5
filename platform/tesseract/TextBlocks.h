#pragma once

#include <QImage>
#include <QRect>

#include <vector>

// The blocks of text of a grayscale picture, in reading order, found by cutting it recursively along bands of
// uniform rows or columns (the gaps between windows, columns and paragraphs) and trimming uniform borders.
// A paragraph stays one block: only a gap wider than its lines are tall separates two columns.
class TextBlocks {
public:
    // `unit`: pixels per device-independent pixel of the picture (an enlarged picture has larger gaps).
    static std::vector<QRect> find(const QImage &gray, int unit = 1);

    // Rows of `area` whose pixels all lie within a narrow range (no ink, no edge).
    static std::vector<bool> uniformRows(const QImage &gray, const QRect &area);
    static std::vector<bool> uniformColumns(const QImage &gray, const QRect &area);

    static constexpr int kInk = 110; // a pixel this far from another in the same row or column is ink or an edge
};
