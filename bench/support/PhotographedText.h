#pragma once

#include <QImage>
#include <QStringList>

namespace bench {

// A photograph of real widgets with the text lines they show, top to bottom.
struct PhotographedText {
    QImage image; // null when the picture could not be taken
    QStringList lines;
};

} // namespace bench
