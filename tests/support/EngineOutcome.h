#pragma once

#include "async/Result.h"

#include <QString>

#include <optional>

namespace testsupport {

// A translation outcome as one comparable text: "= <translation>" on success, else the error's debug description
// ("TranslationError.apiKeyMissing", "TranslationError.translationFailed(DeepL HTTP 500)", ...).
inline QString engineOutcome(const std::optional<Result<QString>> &result)
{
    if (!result)
        return QStringLiteral("<no outcome>");
    if (result->ok())
        return QStringLiteral("= ") + result->value();
    return result->error().debugDescription();
}

} // namespace testsupport
