/*
 * Takes over both values; the version counter starts at 0.
 */
#include "core/engines/TranslationConfiguration.h"

TranslationConfiguration::TranslationConfiguration(std::optional<Language> source, Language target)
    : m_source(std::move(source)), m_target(std::move(target))
{
}
