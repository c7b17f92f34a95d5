#pragma once

#include <QString>

// Where an installed font's file came from.
enum class FontSource {
    Bundled,    // shipped with the program; cannot be removed
    Downloaded, // downloaded from the catalogue into the fonts folder
    Imported,   // copied by the user into the fonts folder
};

// "bundled", "downloaded", "imported": the text used in logs and comparisons.
QString fontSourceText(FontSource source);
