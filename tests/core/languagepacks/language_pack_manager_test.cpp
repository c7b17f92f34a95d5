/*
 * Checks how LanguagePackManager turns the installed translation modes and a built-in package
 * table into one state per language, and how it asks the system to install a missing package.
 * Tests that refresh or install make an ApertiumFixture current before they construct the manager,
 * then wait for the asynchronous result before reading states, signal counts or error texts. The
 * fake package tool is a shell script found through PATH, so no real installation takes place.
 * PATH, the log filter rules and the app language reach beyond a single test, so each is put back
 * after use.
 */
#include "ApertiumFixture.h"
#include "AwaitResult.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "core/languagepacks/LanguagePackError.h"
#include "core/languagepacks/LanguagePackManager.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::awaitResult;
using Status = LanguagePackManager::LanguageStatus;

namespace {

// The order matters: expected states are joined in this order and compared as one string with the
// manager's list. A new language must go in at the same position here, and the counts of 20 and 40
// below change with it.
const QStringList kTable = {"ko", "en", "ja", "zh-Hans", "zh-Hant", "fr", "de", "es", "pt", "it",
                            "ru", "ar", "nl", "hi", "id", "pl", "th", "tr", "uk", "vi"};

// Turning the list into one string, such as "ko=unsupported, en=installed", lets a single
// comparison catch a wrong state, a wrong order, and a missing or repeated language.
QString describe(const LanguagePackManager::LanguageStatusList &statuses)
{
    QStringList parts;
    for (const auto &entry : statuses)
        parts << entry.first + QLatin1Char('=') + LanguagePackManager::statusName(entry.second);
    return parts.join(QStringLiteral(", "));
}

// Mode files of the pair packages, as Debian installs them (their content plays no part here).
const QMap<QString, QString> kEngSpa = {{"eng-spa", "cat"}, {"spa-eng", "cat"}, {"spa-eng_US", "cat"}};
const QMap<QString, QString> kRusUkr = {{"rus-ukr", "cat"}, {"ukr-rus", "cat"}};

// Sets PATH for the life of the object.
class PathOverride {
public:
    // The old value is saved in the initializer list, which runs before the body overwrites the
    // variable.
    explicit PathOverride(const QString &path) : m_saved(qgetenv("PATH")) { qputenv("PATH", path.toLocal8Bit()); }
    ~PathOverride() { qputenv("PATH", m_saved); }

private:
    QByteArray m_saved;
};

} // namespace

TEST(LanguagePackManager, StatesFollowTheInstalledModesAndThePackageTable)
{
    QMap<QString, QString> both = kEngSpa;
    // Merges the second map into the first. No mode name occurs in both, so the result holds all
    // five modes.
    both.insert(kRusUkr);
    struct Case {
        const char *name;
        QMap<QString, QString> modes;
        QStringList installed;
        // A null pointer here means that no language is expected: fromLatin1 turns it into a null
        // string, which equals the value_or fallback used below.
        const char *firstExcludingKo;
        const char *firstExcludingEn;
    } cases[] = {
        {"nothing installed", {}, {}, nullptr, nullptr},
        {"eng-spa", kEngSpa, {"en", "es"}, "en", "es"},
        // Debian's Russian-Ukrainian data cannot translate: its modes count as not installed.
        {"eng-spa and rus-ukr", both, {"en", "es"}, "en", "es"},
    };
    const QStringList packaged = {"en", "es", "fr", "pt", "it"};
    for (const Case &c : cases) {
        ApertiumFixture fixture(c.modes);
        fixture.makeCurrent();
        LanguagePackManager manager;
        EXPECT_TRUE(manager.languageStatuses().isEmpty());
        EXPECT_EQ(manager.firstInstalledLanguage(QStringLiteral("ko")), std::nullopt) << "before any refresh";
        // The spy is attached before the first refresh so that its count starts from zero
        // notifications.
        QSignalSpy writes(&manager, &LanguagePackManager::languageStatusesChanged);
        ASSERT_TRUE(awaitResult(manager.refreshStatuses()));

        QStringList expected;
        for (const QString &code : kTable) {
            // Installed is tested first because en and es are also in the packaged list. With
            // eng-spa present they become Installed while fr, pt and it stay Available; with
            // nothing installed all five are Available. In the third case ru and uk fall through
            // to Unsupported although their modes are present.
            const Status status = c.installed.contains(code) ? Status::Installed
                                  : packaged.contains(code)  ? Status::Available
                                                             : Status::Unsupported;
            expected << code + QLatin1Char('=') + LanguagePackManager::statusName(status);
        }
        EXPECT_EQ(describe(manager.languageStatuses()), expected.join(QStringLiteral(", "))) << c.name;
        // With en and es installed, excluding ko yields en, which comes before es in the table,
        // and excluding en yields es.
        EXPECT_EQ(manager.firstInstalledLanguage(QStringLiteral("ko")).value_or(QString()),
                  QString::fromLatin1(c.firstExcludingKo))
            << c.name;
        EXPECT_EQ(manager.firstInstalledLanguage(QStringLiteral("en")).value_or(QString()),
                  QString::fromLatin1(c.firstExcludingEn))
            << c.name;
        // The signal fires once per language, not once per refresh, so one refresh of the 20
        // languages gives 20.
        EXPECT_EQ(writes.count(), 20) << c.name;
        ASSERT_TRUE(awaitResult(manager.refreshStatuses()));
        EXPECT_EQ(writes.count(), 40) << c.name << ": an unchanged state is written and notified again";
        EXPECT_EQ(manager.languageStatuses().size(), 20);
    }
}

TEST(LanguagePackManager, LogsEveryStateAfterARefresh)
{
    ApertiumFixture fixture(kEngSpa);
    fixture.makeCurrent();
    // The states are logged at debug level, so the rule has to be in force before the refresh. The
    // empty rule set afterwards removes it again for later tests.
    QLoggingCategory::setFilterRules(QStringLiteral("com.app.quillora.languagepack.debug=true"));
    LogCapture log;
    LanguagePackManager manager;
    ASSERT_TRUE(awaitResult(manager.refreshStatuses()));
    QLoggingCategory::setFilterRules(QString());
    // contains() on the list matches a whole line, so category, level, the wording and the order
    // of the languages must all agree exactly.
    EXPECT_TRUE(log.lines().contains(QStringLiteral(
        "com.app.quillora.languagepack|debug|개별 언어 상태: ko=unsupported, en=installed, ja=unsupported, "
        "zh-Hans=unsupported, zh-Hant=unsupported, fr=available, de=unsupported, es=installed, pt=available, "
        "it=available, ru=unsupported, ar=unsupported, nl=unsupported, hi=unsupported, id=unsupported, "
        "pl=unsupported, th=unsupported, tr=unsupported, uk=unsupported, vi=unsupported")))
        << log.lines().join(QLatin1Char('\n')).toStdString();
}

TEST(LanguagePackManager, PackagesComeFromTheBuiltInTable)
{
    // An empty package stands for no value. One package serves both languages of a pair, as with
    // en and es. The last entry shows that a code is looked up and not pasted into a package name:
    // text that merely begins with a real package gets nothing.
    const std::pair<const char *, const char *> cases[] = {
        {"en", "apertium-eng-spa"}, {"es", "apertium-eng-spa"}, {"fr", "apertium-fr-es"},
        {"pt", "apertium-es-pt"},   {"it", "apertium-spa-ita"}, {"ru", ""},
        {"uk", ""},                 {"ko", ""},                 {"de", ""},
        {"apertium-fr-es; rm -rf /", ""},
    };
    for (const auto &[code, package] : cases)
        EXPECT_EQ(LanguagePackManager::packageFor(QLatin1String(code)).value_or(QString()), QLatin1String(package))
            << code;
}

TEST(LanguagePackManager, InstallRequestGoesToPackageKitOrNamesThePackage)
{
    ApertiumFixture fixture;
    fixture.makeCurrent();
    QTemporaryDir bin;
    const QString argsFile = bin.path() + QStringLiteral("/args");
    // Replaces the fake pkcon with one that records its arguments and then runs the given body, so
    // each request can meet a different outcome. ASSERT needs a function returning void, and a
    // failure here leaves only the lambda.
    const auto writePkcon = [&](const QString &body) {
        QFile script(bin.path() + QStringLiteral("/pkcon"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // printf repeats its format for each argument, so every argument lands on a line of its
        // own, and > discards those of the previous run.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + argsFile.toLocal8Bit() + "'\n" + body.toLocal8Bit() + "\n");
        script.close();
        // Without the execute permission the script could not be found as a program on PATH.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    LanguagePackManager manager;
    {
        // The temporary directory comes first, so its pkcon is found before one installed on the
        // system.
        PathOverride path(bin.path() + QStringLiteral(":/usr/bin:/bin"));
        writePkcon(QStringLiteral("exit 0"));
        const auto done = awaitResult(manager.requestInstall(QStringLiteral("fr")));
        ASSERT_TRUE(done && done->ok());
        QFile args(argsFile);
        ASSERT_TRUE(args.open(QIODevice::ReadOnly));
        EXPECT_EQ(args.readAll(), QByteArray("-p\n-y\ninstall\napertium-fr-es\n"));
        // This manager has not been refreshed before, so the 20 entries can only come from the
        // refresh that follows the install.
        EXPECT_EQ(manager.languageStatuses().size(), 20) << "a successful install refreshes the states";

        writePkcon(QStringLiteral("echo 'Not authorized'; exit 5"));
        const auto failed = awaitResult(manager.requestInstall(QStringLiteral("pt")));
        ASSERT_TRUE(failed && !failed->ok());
        // The package name, the exit status 5 and the text the script printed all end up in the
        // message.
        EXPECT_EQ(failed->error().localizedDescription(),
                  QStringLiteral("The package \"apertium-es-pt\" could not be installed: PackageKit could not "
                                 "install apertium-es-pt (exit status 5). Not authorized"));

        const auto none = awaitResult(manager.requestInstall(QStringLiteral("ko")));
        ASSERT_TRUE(none && !none->ok());
        EXPECT_EQ(none->error().as<LanguagePackError>()->kind(), LanguagePackError::Kind::NoPackage);
    }
    {
        QTemporaryDir empty;
        // PATH now holds a single empty directory, so no pkcon can be found and the error names
        // the package for the user to install instead.
        PathOverride path(empty.path());
        const auto missing = awaitResult(manager.requestInstall(QStringLiteral("fr")));
        ASSERT_TRUE(missing && !missing->ok());
        EXPECT_EQ(missing->error().localizedDescription(),
                  QStringLiteral("To translate this language on the device, install the package \"apertium-fr-es\" "
                                 "with your system's package manager."));
        testsupport::setAppLanguage(QStringLiteral("ko"));
        // The same error object now answers in Korean, so its text is composed when asked for and
        // not fixed when the request failed.
        EXPECT_EQ(missing->error().localizedDescription(),
                  QStringLiteral("이 언어를 기기에서 번역하려면 시스템 패키지 관리자로 \"apertium-fr-es\" 패키지를 "
                                 "설치하세요."));
        testsupport::clearAppLanguage();
    }
}
