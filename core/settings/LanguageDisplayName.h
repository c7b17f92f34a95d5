#pragma once

#include "core/settings/Language.h"

#include <QString>

// The name the system's locale (not the interface-language setting) gives to a language's minimal identifier,
// for example "Korean" for "ko" under an English system locale; empty when the locale knows no name for it.
QString languageDisplayName(const Language &language);
// The same for a stored identifier as it stands ("zh-Hant" names the script, "pt-BR" the region); empty when the
// locale knows no name for it.
QString identifierDisplayName(const QString &identifier);
