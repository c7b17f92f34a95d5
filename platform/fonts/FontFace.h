#pragma once

#include <QString>

// One face of an installed or registered font, as fontconfig names it: a family and a style within it.
struct FontFace {
    QString family;
    QString style;

    bool operator==(const FontFace &other) const = default;
};
