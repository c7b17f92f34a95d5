#pragma once

#include "async/Async.h"
#include "core/settings/Language.h"

#include <QString>

#include <memory>
#include <optional>

// One translation engine. Engines are immutable after creation and held by shared pointer, so a running request
// keeps its engine alive while a changed setting puts a new engine in its place.
class TranslationProvider {
public:
    virtual ~TranslationProvider() = default;

    // Translates `text` (sent unchanged) from `source` (none: the engine detects it) into `target`.
    virtual Async<QString> translate(const QString &text, const std::optional<Language> &source,
                                     const Language &target) = 0;
    // "Apple Translation", "DeepL", "Google Cloud" or "Microsoft Azure": the stored and reported engine name.
    virtual QString name() const = 0;
    virtual bool requiresAPIKey() const = 0;
};

using TranslationProviderPtr = std::shared_ptr<TranslationProvider>;
