#include "TestSupport.h"
#include "core/keychain/KeychainStore.h"
#include "core/settings/AppSettings.h"
#include "core/settings/SupportedLanguage.h"
#include "platform/preferences/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaProperty>
#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <optional>

namespace {

// Opens the store by its organisation and application names without going through Preferences, so
// a test can see what was really written. QSettings cannot be copied; returning it like this works
// because C++17 constructs it directly in the caller.
QSettings rawStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Quillora"),
                     QStringLiteral("Quillora"));
}

// Expects XDG_CONFIG_HOME to be set: without it the result is "/Quillora", not a folder under the
// user's home.
QString configFolder()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Quillora");
}

// Creates missing folders and replaces any previous content. ASSERT_TRUE needs a function
// returning void, and its failure leaves this helper, not the calling test. The file is closed on
// return, so the caller can read the content at once.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(content);
}

// Empties the store on both sides of a test, and sync() writes the empty state out immediately.
// Only the store is reset: whatever the shared AppSettings object keeps in memory lasts from one
// test to the next.
class AppSettingsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QSettings store = rawStore();
        store.clear();
        store.sync();
    }
    void TearDown() override { SetUp(); }
};

// These overloads give each getter type one text form, so a single table can hold booleans,
// numbers, texts and optional texts.
QString shown(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
// Seventeen significant digits are enough to tell any two doubles apart, while short values stay
// short: 15.5 prints as "15.5" and 13 as "13".
QString shown(double value)
{
    return QString::number(value, 'g', 17);
}
QString shown(const QString &value)
{
    return value;
}
QString shown(const std::optional<QString> &value)
{
    return value ? QStringLiteral("[") + *value + QLatin1Char(']') : QStringLiteral("<none>");
}

// Wraps a getter as a function that reads when called, not when the table is built, so it sees
// what the loop has stored just before. The getter's return type selects the overload of shown().
template <typename Getter>
std::function<QString()> reading(Getter getter)
{
    return [getter] { return shown((AppSettings::shared().*getter)()); };
}

// Without a stored value the key is absent, while an empty one means the key exists with empty
// text. Several settings treat the two differently.
struct ReadCase {
    const char *name;
    std::optional<QString> stored;
    std::function<QString()> read;
    QString expected;
    const char *why;
};

} // namespace

TEST_F(AppSettingsTest, ReadingRulesOfEveryKind)
{
    const auto target = reading(&AppSettings::targetLanguageCode);
    const auto fontSize = reading(&AppSettings::popupFontSize);
    const auto preprocessing = reading(&AppSettings::ocrTextPreprocessing);
    const auto autoCopy = reading(&AppSettings::autoCopyToClipboard);
    const auto matchWidth = reading(&AppSettings::matchPopupWidthToSelection);
    const auto onboarding = reading(&AppSettings::hasCompletedOnboarding);
    const auto region = reading(&AppSettings::azureRegion);
    const auto none = std::nullopt;
    const QString t = QStringLiteral("true"), f = QStringLiteral("false");

    const ReadCase cases[] = {
        {"targetLanguageCode", none, target, defaultTargetLanguageCodeFor(QLocale::system()), "absent: system default"},
        {"targetLanguageCode", "", target, "", "an empty text is a value, not the default"},
        {"targetLanguageCode", "xx", target, "xx", "unknown codes pass unchanged"},
        {"targetLanguageCode", "12", target, "12", "a number reads as its text"},
        {"sourceLanguageCode", none, reading(&AppSettings::sourceLanguageCode), "auto", "absent"},
        {"sourceLanguageCode", "", reading(&AppSettings::sourceLanguageCode), "", "empty stays empty"},
        {"translationProviderName", none, reading(&AppSettings::translationProviderName), "Apple Translation", "absent"},
        {"translationProviderName", "deepl", reading(&AppSettings::translationProviderName), "deepl", "kept as is"},
        {"ocrProviderName", none, reading(&AppSettings::ocrProviderName), "Apple Vision", "absent"},
        {"popupFontName", none, reading(&AppSettings::popupFontName), "system", "absent"},
        {"dragTranslateMode", none, reading(&AppSettings::dragTranslateMode), "custom", "absent"},
        {"dragTranslateMode", "doubleCopy", reading(&AppSettings::dragTranslateMode), "doubleCopy", "stored"},
        {"appLanguage", none, reading(&AppSettings::appLanguage), "en", "absent"},
        {"appLanguage", "ko", reading(&AppSettings::appLanguage), "ko", "stored"},

        {"ocrTextPreprocessing", none, preprocessing, t, "absent: true"},
        {"ocrTextPreprocessing", "false", preprocessing, f, "false"},
        {"ocrTextPreprocessing", "0", preprocessing, f, "0 is false"},
        {"ocrTextPreprocessing", "FALSE", preprocessing, t, "other spellings are not booleans"},
        {"ocrTextPreprocessing", "no", preprocessing, t, "no is not a boolean"},
        {"ocrTextPreprocessing", "2", preprocessing, t, "a number other than 0 and 1"},
        {"ocrTextPreprocessing", "", preprocessing, t, "empty"},
        {"ocrTextPreprocessing", " false", preprocessing, t, "no trimming"},
        {"autoCopyToClipboard", none, autoCopy, t, "absent: true"},
        {"autoCopyToClipboard", "false", autoCopy, f, "false"},
        {"autoCopyToClipboard", "yes", autoCopy, t, "not a boolean"},
        {"matchPopupWidthToSelection", none, matchWidth, f, "absent: false"},
        {"matchPopupWidthToSelection", "true", matchWidth, t, "true"},
        {"matchPopupWidthToSelection", "1", matchWidth, t, "1 is true"},
        {"matchPopupWidthToSelection", "TRUE", matchWidth, f, "not a boolean"},
        {"hasCompletedOnboarding", none, onboarding, f, "absent: false"},
        {"hasCompletedOnboarding", "true", onboarding, t, "true"},
        {"hasCompletedOnboarding", "1", onboarding, t, "1"},
        {"hasCompletedOnboarding", "maybe", onboarding, f, "not a boolean"},

        {"popupFontSize", none, fontSize, "13", "absent reads as 0, which gives 13"},
        {"popupFontSize", "0", fontSize, "13", "zero"},
        {"popupFontSize", "-4", fontSize, "13", "negative"},
        {"popupFontSize", "15.5", fontSize, "15.5", "kept unchanged"},
        {"popupFontSize", "11", fontSize, "11", "the smallest size offered"},
        {"popupFontSize", "20", fontSize, "20", "the largest size offered"},
        {"popupFontSize", "1.5e1", fontSize, "15", "exponent form"},
        {"popupFontSize", "100", fontSize, "20", "above the offered sizes: the largest"},
        {"popupFontSize", "100000", fontSize, "20", "a size that would exhaust memory in text layout"},
        {"popupFontSize", "1e9", fontSize, "20", "a size that breaks painting"},
        {"popupFontSize", "1e308", fontSize, "20", "the largest finite number"},
        {"popupFontSize", "10.999", fontSize, "11", "below the offered sizes: the smallest"},
        {"popupFontSize", "0.001", fontSize, "11", "small but positive: the smallest"},
        {"popupFontSize", "nan", fontSize, "13", "not a number"},
        {"popupFontSize", "inf", fontSize, "13", "infinite"},
        {"popupFontSize", "1e400", fontSize, "13", "overflows to infinity"},
        {"popupFontSize", "15,5", fontSize, "13", "decimal comma: the C locale only"},
        {"popupFontSize", "abc", fontSize, "13", "text"},
        {"popupFontSize", "", fontSize, "13", "empty"},

        {"azureRegion", none, region, "<none>", "absent"},
        {"azureRegion", "", region, "<none>", "empty reads as none"},
        {"azureRegion", "westeurope", region, "[westeurope]", "stored"},
        {"azureRegion", " ", region, "[ ]", "only empty counts as none"},

        {"deepLFreeHost", none, reading(&AppSettings::deepLFreeHost), "api-free.deepl.com", "public host"},
        {"deepLProHost", none, reading(&AppSettings::deepLProHost), "api.deepl.com", "public host"},
        {"googleCloudHost", "", reading(&AppSettings::googleCloudHost), "translation.googleapis.com",
         "empty: public host"},
        {"azureHost", none, reading(&AppSettings::azureHost), "api.cognitive.microsofttranslator.com", "public host"},
        {"azureHost", "http://127.0.0.1:9", reading(&AppSettings::azureHost), "http://127.0.0.1:9", "stored"},
    };
    for (const ReadCase &c : cases) {
        const QString key = QStringLiteral("com.quillora.") + QLatin1String(c.name);
        if (c.stored)
            Preferences::setText(key, *c.stored);
        else
            Preferences::remove(key);
        EXPECT_EQ(c.read(), c.expected) << c.name << ": " << c.why;
        EXPECT_EQ(Preferences::text(key), c.stored) << c.name << ": a read must not write";
        Preferences::remove(key);
    }
}

TEST_F(AppSettingsTest, ReadingEverythingOnAnEmptyStoreWritesNothing)
{
    AppSettings &settings = AppSettings::shared();
    const QMetaObject *meta = settings.metaObject();
    int read = 0;
    // Repeated because a value stored by one read would show in the next.
    for (int round = 0; round < 3; ++round) {
        // Starting at propertyOffset() skips the properties inherited from QObject, such as
        // objectName.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            EXPECT_TRUE(meta->property(i).read(&settings).isValid()) << meta->property(i).name();
            ++read;
        }
    }
    // Twenty properties read in three rounds make 60 reads. A property added to or removed from
    // AppSettings changes this number.
    EXPECT_EQ(read, 3 * 20);
    EXPECT_EQ(settings.popupFontSize(), 13);
    EXPECT_EQ(settings.translationProviderName(), "Apple Translation");
    // Asked of the raw store, so a default written by any of the reads above would be listed by
    // its key.
    EXPECT_TRUE(rawStore().allKeys().isEmpty()) << rawStore().allKeys().join(QLatin1Char(' ')).toStdString();
}

TEST_F(AppSettingsTest, EveryWriteNotifiesAndKeyFlagsOnlyOnChange)
{
    AppSettings &settings = AppSettings::shared();
    const QMetaObject *meta = settings.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        const QString name = QString::fromLatin1(property.name());
        // The key flags notify only when their value changes, so two equal writes would not give
        // two signals. They are tested separately below.
        if (name.startsWith(QLatin1String("has")) && name.endsWith(QLatin1String("Key")))
            continue;
        QSignalSpy spy(&settings, property.notifySignal());
        // Writing back the value just read means that neither write changes anything, so the two
        // signals can only come from the writes themselves.
        const QVariant value = property.read(&settings);
        ASSERT_TRUE(property.write(&settings, value)) << property.name();
        ASSERT_TRUE(property.write(&settings, value)) << property.name();
        EXPECT_EQ(spy.count(), 2) << property.name() << ": an unchanged value notifies too";
        EXPECT_EQ(property.read(&settings), value) << property.name();
    }
    // Writing the defaults stored them.
    EXPECT_TRUE(Preferences::contains(QStringLiteral("com.quillora.popupFontName")));

    using Getter = bool (AppSettings::*)() const;
    using Setter = void (AppSettings::*)(bool);
    // Pairs each flag's getter and setter with its signal, so the three flags go through identical
    // steps.
    struct Flag {
        Getter get;
        Setter set;
        void (AppSettings::*changed)();
    };
    for (const Flag &flag : {Flag{&AppSettings::hasDeepLKey, &AppSettings::setHasDeepLKey, &AppSettings::hasDeepLKeyChanged},
                             Flag{&AppSettings::hasGoogleKey, &AppSettings::setHasGoogleKey, &AppSettings::hasGoogleKeyChanged},
                             Flag{&AppSettings::hasAzureKey, &AppSettings::setHasAzureKey, &AppSettings::hasAzureKeyChanged}}) {
        QSignalSpy spy(&settings, flag.changed);
        // Starting from the current value makes the test independent of what ran earlier in the
        // process, and the last write puts the flag back for the tests that follow.
        const bool initial = (settings.*flag.get)();
        (settings.*flag.set)(initial);
        EXPECT_EQ(spy.count(), 0) << "the current value notifies nobody";
        (settings.*flag.set)(!initial);
        (settings.*flag.set)(!initial);
        // Two equal writes after one change give one signal: the first flips the flag and the
        // second finds it already set. Flipping it back below makes two.
        EXPECT_EQ(spy.count(), 1);
        (settings.*flag.set)(initial);
        EXPECT_EQ(spy.count(), 2);
        EXPECT_EQ((settings.*flag.get)(), initial);
    }
}

// The key flags ask the secret store at their first read, not when the settings are made, so that starting the
// program touches neither the session bus nor the keyring. ctest runs each case in a process of its own: the
// settings are made here.
TEST_F(AppSettingsTest, KeyFlagsAskTheSecretStoreAtTheirFirstRead)
{
    if (qEnvironmentVariableIsEmpty("QUILLORA_TEST_SESSION"))
        GTEST_SKIP() << "needs the Secret Service of scripts/desktop-session.sh";
    const QString account = QString::fromLatin1(deepLKeychainAccount);
    ASSERT_TRUE(saveKeychainItem(account, QStringLiteral("key-at-start")).ok());
    AppSettings &settings = AppSettings::shared();
    ASSERT_TRUE(deleteKeychainItem(account).ok()); // gone before anything reads the flag
    EXPECT_FALSE(settings.hasDeepLKey()) << "the store is asked at the first read";

    ASSERT_TRUE(saveKeychainItem(account, QStringLiteral("saved-later")).ok());
    EXPECT_FALSE(settings.hasDeepLKey()) << "asked once: afterwards the API-key rows set the flag";
    settings.setHasDeepLKey(true);
    EXPECT_TRUE(settings.hasDeepLKey());
    deleteKeychainItem(account);
    settings.setHasDeepLKey(false);
}

TEST_F(AppSettingsTest, WritesStoreWhatReadsBack)
{
    AppSettings &settings = AppSettings::shared();
    const QString regionKey = QStringLiteral("com.quillora.azureRegion");
    settings.setAzureRegion(QString());
    EXPECT_EQ(Preferences::text(regionKey), QString()) << "an empty region is stored";
    EXPECT_EQ(settings.azureRegion(), std::nullopt) << "and reads as none";
    settings.setAzureRegion(QStringLiteral("eastus"));
    EXPECT_EQ(settings.azureRegion(), QStringLiteral("eastus"));
    settings.setAzureRegion(std::nullopt);
    EXPECT_FALSE(Preferences::contains(regionKey)) << "none removes the key";

    settings.setPopupFontSize(15 + 0.1 + 0.2);
    EXPECT_EQ(settings.popupFontSize(), 15 + 0.1 + 0.2) << "the stored text reads back the same number";
    settings.setPopupFontSize(0);
    EXPECT_EQ(settings.popupFontSize(), 13);
    settings.setPopupFontSize(50);
    EXPECT_EQ(Preferences::text(QStringLiteral("com.quillora.popupFontSize")), QStringLiteral("50"))
        << "a write stores the size as given";
    EXPECT_EQ(settings.popupFontSize(), AppSettings::kMaximumPopupFontSize) << "a read brings it into range";

    settings.setOcrTextPreprocessing(false);
    EXPECT_EQ(Preferences::text(QStringLiteral("com.quillora.ocrTextPreprocessing")), QStringLiteral("false"));
    EXPECT_FALSE(settings.ocrTextPreprocessing());
    settings.setTargetLanguageCode(QString());
    EXPECT_EQ(settings.targetLanguageCode(), QString());
}

TEST_F(AppSettingsTest, TheDocumentedFileIsTheOneRead)
{
    const QString conf = configFolder() + QStringLiteral("/Quillora.conf");
    const QString ini = configFolder() + QStringLiteral("/Quillora.ini");
    EXPECT_EQ(Preferences::filePath(), conf);

    struct Case {
        const char *name;
        QString path;
        QString expected;
    } cases[] = {
        // Texts of different lengths: QSettings knows a file rewritten within the same millisecond by its size.
        {"a user edits Quillora.conf by hand", conf, QStringLiteral("fr")},
        {"an earlier build's Quillora.ini is taken over, nothing lost", ini, QStringLiteral("zh-Hans")},
    };
    for (const Case &c : cases) {
        QFile::remove(conf);
        QFile::remove(ini);
        writeFile(c.path, "[General]\ncom.quillora.targetLanguageCode=" + c.expected.toUtf8() + "\n");
        EXPECT_EQ(AppSettings::shared().targetLanguageCode(), c.expected) << c.name;
        EXPECT_TRUE(QFile::exists(conf)) << c.name;
        EXPECT_FALSE(QFile::exists(ini)) << c.name;
    }

    // A .conf file that exists wins over a stray .ini file, which is left alone.
    writeFile(ini, "[General]\ncom.quillora.targetLanguageCode=ja\n");
    EXPECT_EQ(AppSettings::shared().targetLanguageCode(), QStringLiteral("zh-Hans"));
    EXPECT_TRUE(QFile::exists(ini));
    QFile::remove(ini);
}

// The file is text a user or another program may have written: a value of another type than the setting's
// (Qt's "@Rect(...)", "@Size(...)", "@ByteArray(...)" and the like) counts as absent, so the setting's default
// applies instead of a blank.
TEST_F(AppSettingsTest, AValueOfAnotherTypeInTheFileCountsAsAbsent)
{
    const QString defaultTarget = defaultTargetLanguageCodeFor(QLocale::system());
    const struct {
        const char *name;
        const char *stored; // as written in the file
        std::function<QString()> read;
        QString expected;
    } cases[] = {
        {"targetLanguageCode", "@Rect(0 0 10 10)", reading(&AppSettings::targetLanguageCode), defaultTarget},
        {"sourceLanguageCode", "@Size(3 4)", reading(&AppSettings::sourceLanguageCode), "auto"},
        {"translationProviderName", "@ByteArray(DeepL)", reading(&AppSettings::translationProviderName),
         "Apple Translation"},
        {"dragTranslateMode", "@Point(1 2)", reading(&AppSettings::dragTranslateMode), "custom"},
        {"popupFontName", "@Invalid()", reading(&AppSettings::popupFontName), "system"},
        {"appLanguage", "@ByteArray(ko)", reading(&AppSettings::appLanguage), "en"},
        {"ocrProviderName", "@Size(1 1)", reading(&AppSettings::ocrProviderName), "Apple Vision"},
        {"ocrTextPreprocessing", "@ByteArray(false)", reading(&AppSettings::ocrTextPreprocessing), "true"},
        {"matchPopupWidthToSelection", "@Rect(1 1 1 1)", reading(&AppSettings::matchPopupWidthToSelection), "false"},
        {"hasCompletedOnboarding", "@ByteArray(true)", reading(&AppSettings::hasCompletedOnboarding), "false"},
        {"popupFontSize", "@Size(15 15)", reading(&AppSettings::popupFontSize), "13"},
        {"azureRegion", "@ByteArray(westus)", reading(&AppSettings::azureRegion), "<none>"},
        {"azureHost", "@Rect(0 0 1 1)", reading(&AppSettings::azureHost), "api.cognitive.microsofttranslator.com"},
        // Values of the right type, also in Qt's own notations, still read.
        {"deepLProHost", "@@example.test", reading(&AppSettings::deepLProHost), "@example.test"},
        {"deepLFreeHost", "\"a, b\"", reading(&AppSettings::deepLFreeHost), "a, b"},
        {"googleCloudHost", "a, b", reading(&AppSettings::googleCloudHost), "a, b"},
    };
    QByteArray file = "[General]\n";
    for (const auto &c : cases)
        file += "com.quillora." + QByteArray(c.name) + '=' + c.stored + '\n';
    writeFile(configFolder() + QStringLiteral("/Quillora.conf"), file);
    for (const auto &c : cases)
        EXPECT_EQ(c.read(), c.expected) << c.name << " stored as " << c.stored;

    QSettings raw = rawStore();
    EXPECT_EQ(raw.allKeys().size(), int(std::size(cases))) << "a read writes nothing back";
    EXPECT_EQ(raw.value(QStringLiteral("com.quillora.targetLanguageCode")).typeId(), QMetaType::QRect)
        << "the odd value stays as it was";
}

TEST(SupportedLanguages, TableOrderAndNames)
{
    QStringList codes;
    for (const SupportedLanguage &language : supportedLanguages())
        codes << language.code;
    // Compares the joined codes, so a language that is added, dropped or moved fails here, and the
    // indexes used below stay tied to this order.
    EXPECT_EQ(codes.join(QLatin1Char(' ')),
              "ko en ja zh-Hans zh-Hant fr de es pt it ru ar nl hi id pl th tr uk vi");
    // Names are written in the language itself. Positions 3, 4 and 14 hold zh-Hans, zh-Hant and
    // id, counting from 0.
    EXPECT_EQ(supportedLanguages().at(3).name, "中文(简体)");
    EXPECT_EQ(supportedLanguages().at(4).name, "中文(繁體)");
    EXPECT_EQ(supportedLanguages().at(14).name, "Bahasa Indonesia");
}

TEST(SupportedLanguages, DefaultTargetFromTheLocale)
{
    // The supported flag is not the same as being in the table: "en" is listed, yet an English
    // locale gives "ko" and counts as not supported. It is false in the rows that fall back to
    // "ko" and true for Korean, which reaches "ko" as its own language.
    struct Case {
        QLocale locale;
        const char *target;
        bool supported;
        const char *why;
    };
    // For Chinese the script decides and the region matters only when no script is given: zh_TW
    // becomes Hant because Qt infers it, while zh_Hans_TW stays Hans.
    const Case cases[] = {
        {QLocale(QStringLiteral("en_US")), "ko", false, "English gives ko"},
        {QLocale(QStringLiteral("en_GB")), "ko", false, "English of any region"},
        {QLocale::c(), "ko", false, "no language behaves as English"},
        {QLocale(QStringLiteral("fr_FR")), "fr", true, "a table language gives itself"},
        {QLocale(QStringLiteral("ko_KR")), "ko", true, "Korean"},
        {QLocale(QStringLiteral("pt_BR")), "pt", true, "the region plays no part"},
        {QLocale(QStringLiteral("uk_UA")), "uk", true, "Ukrainian"},
        {QLocale(QStringLiteral("id_ID")), "id", true, "Indonesian"},
        {QLocale(QStringLiteral("sv_SE")), "ko", false, "Swedish is not in the table"},
        {QLocale(QStringLiteral("nb_NO")), "ko", false, "Norwegian"},
        {QLocale(QStringLiteral("zh_TW")), "zh-Hant", true, "Taiwan: Qt infers Hant"},
        {QLocale(QStringLiteral("zh_HK")), "zh-Hant", true, "Hong Kong: Hant"},
        {QLocale(QStringLiteral("zh_Hant_CN")), "zh-Hant", true, "explicit Hant"},
        {QLocale(QStringLiteral("zh_CN")), "zh-Hans", true, "mainland: Hans"},
        {QLocale(QStringLiteral("zh")), "zh-Hans", true, "no region: Hans"},
        {QLocale(QStringLiteral("zh_Hans_TW")), "zh-Hans", true, "explicit Hans wins over the region"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(defaultTargetLanguageCodeFor(c.locale), QLatin1String(c.target)) << c.why;
        EXPECT_EQ(languageIsSupportedFor(c.locale), c.supported) << c.why;
    }
    // Compared with the locale versions instead of fixed codes, so the result does not depend on
    // the language of the machine running the test.
    EXPECT_EQ(defaultTargetLanguageCode(), defaultTargetLanguageCodeFor(QLocale::system()));
    EXPECT_EQ(systemLanguageIsSupported(), languageIsSupportedFor(QLocale::system()));
}
