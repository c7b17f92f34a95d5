#pragma once

#include <QString>

#include <optional>

// Source-language detection with the Compact Language Detector 2 (libcld2).
class Cld2LanguageDetector {
public:
    // CLD2's code of the language of `text` ("en", "zh", "zh-Hant"), or none when CLD2 does not call its answer
    // reliable or knows no language.
    static std::optional<QString> detect(const QString &text);
};
