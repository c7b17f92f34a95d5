#include "ApertiumFixture.h"
#include "AwaitResult.h"
#include "platform/apertium/ApertiumModeTable.h"
#include "platform/apertium/ApertiumTranslator.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/types.h>

using testsupport::awaitResult;

namespace {

const QString kDebian = QStringLiteral("/usr/share/apertium");

QString translated(const Async<QString> &future)
{
    const auto result = awaitResult(future);
    if (!result)
        return QStringLiteral("<no answer>");
    if (!result->ok())
        return QStringLiteral("<error: %1>").arg(result->error().localizedDescription());
    return result->value();
}

} // namespace

namespace {

// Processes other than this one whose environment holds `mark`: those started for a request, orphans included.
QList<pid_t> processesMarked(const QByteArray &mark)
{
    QList<pid_t> found;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid == self || !pid.front().isDigit())
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(mark))
            found.append(pid_t(pid.toInt()));
    }
    return found;
}

} // namespace

TEST(ApertiumModeTable, ModeNamesComeFromTheTableAndTheInstalledModes)
{
    const QSet<QString> installed = ApertiumModeTable::installedModes(kDebian);
    struct Case {
        const char *from, *to, *mode; // mode "" = none
    } cases[] = {
        {"en", "es", "eng-spa"}, {"es", "en", "spa-eng"}, {"es", "fr", "es-fr"},   {"fr", "es", "fr-es"},
        {"es", "pt", "es-pt"},   {"pt", "es", "pt-es"},   {"es", "it", "spa-ita"}, {"it", "es", "ita-spa"},
        {"ru", "uk", "rus-ukr"}, {"uk", "ru", "ukr-rus"}, {"en", "ko", ""},        {"en", "en", ""},
        {"en", "fr", ""},        {"xx", "es", ""},
    };
    for (const Case &c : cases) {
        const auto mode = ApertiumModeTable::modeFor(installed, QLatin1String(c.from), QLatin1String(c.to));
        EXPECT_EQ(mode.value_or(QString()), QLatin1String(c.mode)) << c.from << "->" << c.to;
    }
    // A mode file whose name is no pair of the table is never chosen ("es-pt_BR" is a variant of es-pt).
    ApertiumFixture fixture({{QStringLiteral("es-pt_BR"), QStringLiteral("cat")}});
    EXPECT_FALSE(ApertiumModeTable::modeFor(ApertiumModeTable::installedModes(fixture.path()), QStringLiteral("es"),
                                            QStringLiteral("pt")));
}

TEST(ApertiumTranslator, WarmPipelineAnswersExactlyLikeTheCommand)
{
    ApertiumTranslator translator;
    EXPECT_EQ(translated(translator.translate(kDebian, QStringLiteral("eng-spa"), QStringLiteral("Hello"))),
              QStringLiteral("Hola"));
    EXPECT_EQ(translated(translator.translate(kDebian, QStringLiteral("spa-eng"), QStringLiteral("Hola"))),
              QStringLiteral("Hello"));
    EXPECT_EQ(translator.runningPipelineCount(), 2);

    // Blanks, line breaks and the stream format's special characters survive the framing of the warm pipeline.
    const QString texts[] = {
        QStringLiteral("Good morning, my friend.\nHow are you?"),
        QStringLiteral("  two  spaces\tand a tab "),
        QStringLiteral("Brackets [x] and \\back/slash <tag> @home {brace} ^caret$ ~tilde * # +"),
        QStringLiteral("Line one\n\nLine three\n"),
        QStringLiteral("\r\nThe café is über-cool.\r\n"),
        QStringLiteral("Line one\r\n\r\nLine three"), // a blank line made of CRLFs
        QStringLiteral("Ends with a dot."),
        QStringLiteral(" "),
        QString(),
    };
    for (const QString &text : texts) {
        const QString warm = translated(translator.translate(kDebian, QStringLiteral("eng-spa"), text));
        const QString cold = translated(translator.translateWithCommand(kDebian, QStringLiteral("eng-spa"), text));
        EXPECT_EQ(warm, cold) << text.toStdString();
    }
    EXPECT_EQ(translated(translator.translate(kDebian, QStringLiteral("eng-spa"), QStringLiteral(" "))),
              QStringLiteral(" "));
    EXPECT_EQ(translated(translator.translate(kDebian, QStringLiteral("eng-spa"), QString())), QString());
}

TEST(ApertiumTranslator, RequestsOfOnePipelineAreAnsweredInOrder)
{
    ApertiumTranslator translator;
    // A NUL in the text must not end its request early: the answers would no longer match their requests.
    const Async<QString> first = translator.translate(kDebian, QStringLiteral("eng-spa"), QString::fromUtf8("Hel\0lo", 6));
    const Async<QString> second = translator.translate(kDebian, QStringLiteral("eng-spa"), QStringLiteral("Thank you"));
    const Async<QString> third = translator.translate(kDebian, QStringLiteral("eng-spa"), QStringLiteral("Goodbye"));
    EXPECT_EQ(translated(first), QStringLiteral("Hola"));
    EXPECT_EQ(translated(second), QStringLiteral("Gracias"));
    EXPECT_EQ(translated(third), QStringLiteral("Adiós"));
    EXPECT_EQ(translator.runningPipelineCount(), 1);
}

TEST(ApertiumTranslator, FailuresOfFixtureModes)
{
    // `apertium-wblank-mode -z` adds "-z" to each command: "cat -z" cannot run, so the warm pipeline dies at once
    // and the request runs as an `apertium` command, where the mode is plain `cat`.
    ApertiumFixture fixture({{QStringLiteral("eng-spa"), QStringLiteral("cat")},
                             {QStringLiteral("spa-eng"), QStringLiteral("echo mode failed >&2; exit 3")},
                             {QStringLiteral("fr-es"), QStringLiteral("sh -c 'tail -f /dev/null'")}});
    ApertiumTranslator translator;
    EXPECT_EQ(translated(translator.translate(fixture.path(), QStringLiteral("eng-spa"), QStringLiteral("Hi [there]\n"))),
              QStringLiteral("Hi [there]\n"));
    EXPECT_EQ(translated(translator.translate(fixture.path(), QStringLiteral("eng-spa"), QStringLiteral("again"))),
              QStringLiteral("again"));
    EXPECT_EQ(translator.runningPipelineCount(), 0) << "a pipeline that never answered is not restarted";

    const auto failed = awaitResult(translator.translate(fixture.path(), QStringLiteral("spa-eng"), QStringLiteral("Hola")));
    ASSERT_TRUE(failed && !failed->ok());
    EXPECT_EQ(failed->error().localizedDescription(), QStringLiteral("Apertium failed with exit status 3. mode failed"));

    // Every process started for the timed-out request inherits this mark; none may outlive the timeout.
    const QByteArray mark = "QUILLORA_TEST_MARK=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    qputenv("QUILLORA_TEST_MARK", mark.mid(mark.indexOf('=') + 1));
    translator.setTimeout(std::chrono::milliseconds(300));
    const auto hung = awaitResult(translator.translate(fixture.path(), QStringLiteral("fr-es"), QStringLiteral("Salut")));
    qunsetenv("QUILLORA_TEST_MARK");
    EXPECT_TRUE(testsupport::waitFor([&] { return processesMarked(mark).isEmpty(); }, 5000))
        << processesMarked(mark).size() << " processes of the timed-out request are still running";
    for (const pid_t pid : processesMarked(mark))
        ::kill(pid, SIGKILL); // what a failure left behind
    ASSERT_TRUE(hung && !hung->ok());
    const auto *platform = hung->error().as<PlatformError>();
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->code(), ApertiumTranslator::kTimeoutCode);
    EXPECT_EQ(platform->localizedDescription(),
              QStringLiteral("The on-device translation did not answer within 1 seconds."));
}
