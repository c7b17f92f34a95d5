#pragma once

#include "core/settings/SupportedLanguage.h"

class QComboBox;

// Adds one row for `language` to a language picker: its native name shown, its code as the row's value
// (Qt::UserRole), so that a picker is read and set by code (`picker->findData(code)`, `currentData()`).
void languageOptionRow(QComboBox *picker, const SupportedLanguage &language);
