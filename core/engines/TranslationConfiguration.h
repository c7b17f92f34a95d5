#pragma once

#include "core/settings/Language.h"

#include <optional>

// The language pair of the on-device translation bridge: an optional source (none: detect it) and a target.
// Invalidating a configuration makes it differ from every earlier copy while keeping its pair, which is how a
// request for an unchanged pair still makes the bridge's host start a session.
class TranslationConfiguration {
public:
    TranslationConfiguration() = default;
    TranslationConfiguration(std::optional<Language> source, Language target);

    const std::optional<Language> &source() const { return m_source; }
    const Language &target() const { return m_target; }

    void invalidate() { ++m_version; }

    bool operator==(const TranslationConfiguration &other) const = default;

private:
    std::optional<Language> m_source;
    Language m_target;
    quint64 m_version = 0;
};
