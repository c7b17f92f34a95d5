/*
 * Fills a combo box with a row for each supported language and checks that the row shows the
 * native name while its item data holds the code, so that rows are found by code.
 */
#include "core/settings/SupportedLanguage.h"
#include "windows/pickers/LanguageOptionRow.h"

#include <QComboBox>

#include <gtest/gtest.h>

TEST(LanguageOptionRow, ShowsTheNativeNameAndCarriesTheCode)
{
    QComboBox picker;
    for (const SupportedLanguage &language : supportedLanguages())
        languageOptionRow(&picker, language);
    ASSERT_EQ(picker.count(), supportedLanguages().size());
    const int japanese = picker.findData(QStringLiteral("ja"));
    ASSERT_GE(japanese, 0);
    EXPECT_EQ(picker.itemText(japanese), QStringLiteral("日本語"));
    picker.setCurrentIndex(picker.findData(QStringLiteral("zh-Hant")));
    EXPECT_EQ(picker.currentData().toString(), QStringLiteral("zh-Hant"));
}
