#pragma once

#include <QImage>
#include <QRect>

#include <vector>

// The blocks of text of a grayscale picture, in reading order, found by cutting it recursively along bands of
// uniform rows or columns (the gaps between windows, columns and paragraphs) and trimming uniform borders.
// A paragraph stays one block: only a gap wider than its lines are tall separates two columns.
//
// What counts as uniform follows the picture's own contrast: grey text on white, secondary text of a dark theme
// and light text on a coloured highlight are found as well as black on white.
class TextBlocks {
public:
    struct Block {
        QRect text; // the block's ink, trimmed of uniform borders
        QRect cell; // the part of the picture the block owns: up to the middle of the gaps around it
    };

    // `unit`: pixels per device-independent pixel of the picture (an enlarged picture has larger gaps).
    static std::vector<Block> find(const QImage &gray, int unit = 1);

    // How far apart (in grey levels) two pixels of one row or column of `area` must be for the row to hold ink:
    // a share of the contrast between the area's background and its ink, within [kFaintestEdge, kClearEdge].
    // Above 255 when the area holds no contrast worth reading.
    static int inkThreshold(const QImage &gray, const QRect &area);
    // The contrast of `area`: how far (in grey levels) its ink stands from its background, the most common level;
    // a few stray pixels do not count.
    static int contrast(const QImage &gray, const QRect &area);

    // Rows of `area` whose pixels all lie within less than `threshold` of each other (no ink, no edge).
    static std::vector<bool> uniformRows(const QImage &gray, const QRect &area, int threshold);
    static std::vector<bool> uniformColumns(const QImage &gray, const QRect &area, int threshold);
    // The heights of the runs of rows that are not `uniform`, top to bottom.
    static std::vector<int> inkRunHeights(const std::vector<bool> &uniform);

    // Below this contrast an area holds nothing to read (a faint border, a gradient).
    static constexpr int kFaintestText = 24;
    // The ink threshold is this share (1/n) of the contrast...
    static constexpr int kThresholdShare = 3;
    // ...but never below kFaintestEdge nor above kClearEdge, so that light grey text beside black text still
    // counts as ink.
    static constexpr int kFaintestEdge = 12;
    static constexpr int kClearEdge = 56;
};
