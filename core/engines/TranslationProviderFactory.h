#pragma once

#include "core/engines/TranslationProvider.h"

#include <QString>

// The one place that creates translation engines. "DeepL", "Google Cloud" and "Microsoft Azure" (compared
// exactly) give that cloud engine when the Secret Service holds a key for it, read afresh at every call; any
// text counts as a key, also an empty one. Every other name, and a cloud engine without a key, gives the
// on-device engine. The Azure region (none when absent or empty) and the service hosts are the settings of the
// moment. Never fails.
TranslationProviderPtr makeTranslationProvider(const QString &engineName);
