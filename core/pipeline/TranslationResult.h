#pragma once

#include "core/settings/Language.h"

#include <QString>

#include <optional>

// The outcome of one successful request.
struct TranslationResult {
    QString sourceText;     // as recognised (before normalising) or as given (untrimmed)
    QString translatedText;
    bool lowConfidence = false;
    std::optional<Language> sourceLanguage; // the source handed to the engine; none when it detected it
};
