/*
 * Checks how an identifier is split into code, script and region, and which shortened identifier
 * it yields, with a null string giving an invalid Language.
 */
#include "core/settings/Language.h"

#include <gtest/gtest.h>

TEST(Language, ParsesAndMinimises)
{
    struct Case {
        const char *identifier;
        const char *code;
        const char *script;
        const char *region;
        const char *minimal;
    };
    // The minimal form can bring in a part the input left out: "zh-Hant" has no region, yet it
    // becomes "zh-TW", while "en-Latn-US" drops both script and region.
    const Case cases[] = {
        {"zh-Hans", "zh", "Hans", "", "zh"},
        {"zh-Hant", "zh", "Hant", "", "zh-TW"},
        {"zh_TW", "zh", "", "TW", "zh-TW"},
        {"en", "en", "", "", "en"},
        {"en-Latn-US", "en", "Latn", "US", "en"},
        {"pt-BR", "pt", "", "BR", "pt"},
        {"pt-PT", "pt", "", "PT", "pt-PT"},
        {"ko", "ko", "", "", "ko"},
    };
    for (const Case &c : cases) {
        const Language l = Language::fromIdentifier(QString::fromLatin1(c.identifier));
        EXPECT_EQ(l.languageCode(), c.code) << c.identifier;
        EXPECT_EQ(l.script(), c.script) << c.identifier;
        EXPECT_EQ(l.region(), c.region) << c.identifier;
        EXPECT_EQ(l.minimalIdentifier(), c.minimal) << c.identifier;
    }
    EXPECT_FALSE(Language::fromIdentifier(QString()).isValid());
}
