#pragma once

#include <QString>

// What the fonts folder's metadata file remembers of one downloaded file: the catalogue entry it came from.
struct FontMetadataEntry {
    QString catalogId;
    QString displayName;

    bool operator==(const FontMetadataEntry &other) const = default;
};
