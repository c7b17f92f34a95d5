/*
 * Appends to the picker without checking whether a row with the same code exists.
 */
#include "windows/pickers/LanguageOptionRow.h"

#include <QComboBox>

void languageOptionRow(QComboBox *picker, const SupportedLanguage &language)
{
    picker->addItem(language.name, language.code);
}
