// The engine section names the engines that run on this system and counts the languages its installed on-device
// pairs really translate, from a real mode folder.
#include "ApertiumFixture.h"
#include "TestSupport.h"
#include "core/settings/AppSettings.h"
#include "platform/preferences/Preferences.h"
#include "screens/settings/EngineSection.h"
#include "screens/settings/SettingsState.h"

#include <QComboBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

class EngineSectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::clearAppLanguage();
        Preferences::remove(QStringLiteral("com.quillora.translationProviderName"));
        Preferences::remove(QStringLiteral("com.quillora.ocrProviderName"));
    }
    void TearDown() override { testsupport::clearAppLanguage(); }

    static SettingsServices services()
    {
        SettingsServices s = SettingsServices::shared();
        s.reloadTranslationProvider = [] {};
        return s;
    }
    // The caption under the engine picker, as the section shows it.
    static QString shownCaption(const EngineSection &section)
    {
        for (const QLabel *label : section.findChildren<QLabel *>())
            if (label->text().startsWith(QStringLiteral("On-device")) || label->text().startsWith(QStringLiteral("온디바이스")))
                return label->text();
        return QString();
    }
};

} // namespace

TEST_F(EngineSectionTest, TheOnDeviceCaptionCountsTheLanguagesOfTheInstalledPairs)
{
    const struct {
        const char *why;
        QStringList modes;
        const char *english;
        const char *korean;
    } cases[] = {
        {"Debian's five pairs: English, Spanish, French, Portuguese, Italian (Russian-Ukrainian cannot translate)",
         {"eng-spa", "spa-eng", "fr-es", "es-fr", "es-pt", "pt-es", "spa-ita", "ita-spa", "rus-ukr", "ukr-rus"},
         "On-device · No internet required · 5 languages · Free", "온디바이스 · 인터넷 불필요 · 5개 언어 · 무료"},
        {"one pair, one direction", {"eng-spa"}, "On-device · No internet required · 2 languages · Free",
         "온디바이스 · 인터넷 불필요 · 2개 언어 · 무료"},
        {"only the unusable pair", {"rus-ukr"},
         "On-device · No internet required · No language pack installed · Free",
         "온디바이스 · 인터넷 불필요 · 설치된 언어팩 없음 · 무료"},
        {"no pair at all", {}, "On-device · No internet required · No language pack installed · Free",
         "온디바이스 · 인터넷 불필요 · 설치된 언어팩 없음 · 무료"},
        {"a mode outside the table counts nothing", {"eng-xyz", "readme"},
         "On-device · No internet required · No language pack installed · Free",
         "온디바이스 · 인터넷 불필요 · 설치된 언어팩 없음 · 무료"},
    };
    for (const auto &c : cases) {
        ApertiumFixture apertium;
        for (const QString &mode : c.modes)
            apertium.addMode(mode, QStringLiteral("cat"));
        apertium.makeCurrent();
        for (const char *language : {"en", "ko"}) {
            testsupport::setAppLanguage(QString::fromLatin1(language));
            SettingsState state(false);
            EngineSection section(services(), state);
            EXPECT_EQ(shownCaption(section), QString::fromUtf8(qstrcmp(language, "en") == 0 ? c.english : c.korean))
                << c.why << " " << language;
        }
        testsupport::clearAppLanguage();
    }
}

TEST_F(EngineSectionTest, ACaptionShownAgainFollowsAnInstall)
{
    ApertiumFixture apertium;
    apertium.makeCurrent();
    SettingsState state(false);
    EngineSection section(services(), state);
    section.show();
    testsupport::processEvents();
    EXPECT_EQ(shownCaption(section), QStringLiteral("On-device · No internet required · No language pack installed · Free"));
    section.hide();
    apertium.addMode(QStringLiteral("fr-es"), QStringLiteral("cat"));
    section.show();
    testsupport::processEvents();
    EXPECT_EQ(shownCaption(section), QStringLiteral("On-device · No internet required · 2 languages · Free"));
}

TEST_F(EngineSectionTest, ThePickersNameTheLocalEnginesAndKeepTheStoredNames)
{
    const struct {
        const char *language;
        const char *ocr;
        const char *ocrHelp;
        const char *translation;
    } cases[] = {
        {"en", "On-device (Tesseract)", "Text recognition engine. Tesseract runs on-device", "On-device (Apertium)"},
        {"ko", "온디바이스 (Tesseract)", "텍스트 인식 엔진. Tesseract는 온디바이스로 동작합니다", "온디바이스 (Apertium)"},
    };
    for (const auto &c : cases) {
        testsupport::setAppLanguage(QString::fromLatin1(c.language));
        SettingsState state(false);
        EngineSection section(services(), state);
        const QList<QComboBox *> pickers = section.findChildren<QComboBox *>();
        ASSERT_EQ(pickers.size(), 2);
        QComboBox *ocr = pickers.at(0) == section.enginePicker() ? pickers.at(1) : pickers.at(0);
        ASSERT_EQ(ocr->count(), 1);
        EXPECT_EQ(ocr->itemText(0), QString::fromUtf8(c.ocr));
        EXPECT_EQ(ocr->itemData(0).toString(), QStringLiteral("Apple Vision")) << "the stored name stays";
        EXPECT_EQ(ocr->currentIndex(), 0);
        EXPECT_EQ(ocr->toolTip(), QString::fromUtf8(c.ocrHelp));
        EXPECT_EQ(section.enginePicker()->itemText(0), QString::fromUtf8(c.translation));
        EXPECT_EQ(section.enginePicker()->itemData(0).toString(), QStringLiteral("Apple Translation"));
        EXPECT_EQ(section.enginePicker()->currentIndex(), 0) << "the default engine is chosen";
        for (int i = 0; i < section.enginePicker()->count(); ++i)
            EXPECT_FALSE(section.enginePicker()->itemText(i).contains(QStringLiteral("Apple"))) << c.language;
    }
    // Choosing the on-device item stores the name the rest of the program reads.
    AppSettings::shared().setTranslationProviderName(QStringLiteral("DeepL"));
    SettingsState state(false);
    EngineSection section(services(), state);
    section.enginePicker()->activated(0);
    EXPECT_EQ(AppSettings::shared().translationProviderName(), QStringLiteral("Apple Translation"));
    Preferences::remove(QStringLiteral("com.quillora.translationProviderName"));
}
