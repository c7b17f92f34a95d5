#include "ApertiumFixture.h"
#include "QtPrinters.h"
#include "AwaitResult.h"
#include "platform/apertium/ApertiumModeTable.h"
#include "platform/apertium/ApertiumOutput.h"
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

// Turns every outcome into text, so that one EXPECT_EQ covers it: a missing answer or an error
// appears in the comparison as a text in angle brackets instead of needing its own check.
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
        // /proc also holds folders that are no processes; those of processes are named by number,
        // so the first character tells them apart.
        if (pid == self || !pid.front().isDigit())
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        // The kernel separates the entries by NUL, so whole entries are compared and `mark` must
        // be the complete "NAME=value". A process that has ended meanwhile, or whose environment
        // may not be read, is passed over.
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(mark))
            found.append(pid_t(pid.toInt()));
    }
    return found;
}

} // namespace

TEST(ApertiumModeTable, ModeNamesComeFromTheTableAndTheInstalledModes)
{
    // The rows below depend on which language data is installed here, as a pair needs both a table
    // entry and its mode.
    const QSet<QString> installed = ApertiumModeTable::installedModes(kDebian);
    struct Case {
        const char *from, *to, *mode; // mode "" = none
    } cases[] = {
        {"en", "es", "eng-spa"}, {"es", "en", "spa-eng"}, {"es", "fr", "es-fr"},   {"fr", "es", "fr-es"},
        {"es", "pt", "es-pt"},   {"pt", "es", "pt-es"},   {"es", "it", "spa-ita"}, {"it", "es", "ita-spa"},
        {"ru", "uk", ""},        {"uk", "ru", ""},        {"en", "ko", ""},        {"en", "en", ""},
        {"en", "fr", ""},        {"xx", "es", ""},
    };
    for (const Case &c : cases) {
        // No mode is an empty optional; value_or makes it an empty text, which equals the "" of
        // the rows.
        const auto mode = ApertiumModeTable::modeFor(installed, QLatin1String(c.from), QLatin1String(c.to));
        EXPECT_EQ(mode.value_or(QString()), QLatin1String(c.mode)) << c.from << "->" << c.to;
    }
    // Debian's Russian-Ukrainian data crashes its tagger and answers nothing: it counts as not installed.
    ASSERT_TRUE(QFile::exists(ApertiumModeTable::modeFilePath(kDebian, QStringLiteral("rus-ukr"))));
    ApertiumTranslator translator;
    // Naming the mode directly goes past the table, which would not offer this pair, and shows
    // what its data does when it is run.
    const auto empty = awaitResult(translator.translateWithCommand(kDebian, QStringLiteral("rus-ukr"),
                                                                   QStringLiteral("Привет, как дела?")));
    ASSERT_TRUE(empty && !empty->ok()) << "the broken pair still gives no translation";
    EXPECT_EQ(empty->error().as<PlatformError>()->code(), ApertiumTranslator::kNoOutputCode);
    // A mode file whose name is no pair of the table is never chosen ("es-pt_BR" is a variant of es-pt).
    ApertiumFixture fixture({{QStringLiteral("es-pt_BR"), QStringLiteral("cat")}});
    // The fixture's only mode is the variant, so a match by prefix would wrongly find one for es
    // to pt.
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
    // Each direction is a mode of its own with its own pipeline, and both keep running after they
    // have answered.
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
        // The command's answer is the yardstick. No Spanish text is written out, so the comparison
        // holds whatever wording the installed data gives.
        const QString warm = translated(translator.translate(kDebian, QStringLiteral("eng-spa"), text));
        const QString cold = translated(translator.translateWithCommand(kDebian, QStringLiteral("eng-spa"), text));
        EXPECT_EQ(warm, cold) << text.toStdString();
    }
    // The loop shows only that both ways agree; these two checks pin down what a blank and an
    // empty text give.
    EXPECT_EQ(translated(translator.translate(kDebian, QStringLiteral("eng-spa"), QStringLiteral(" "))),
              QStringLiteral(" "));
    EXPECT_EQ(translated(translator.translate(kDebian, QStringLiteral("eng-spa"), QString())), QString());
}

namespace {

// This process' locale variables replaced for the life of the object (unset where the value is null), put back
// afterwards.
class ScopedLocale {
public:
    explicit ScopedLocale(const QList<std::pair<QByteArray, QByteArray>> &values)
    {
        for (const auto &[name, value] : values) {
            m_saved.append({name, qEnvironmentVariableIsSet(name.constData()) ? std::optional(qgetenv(name.constData()))
                                                                              : std::nullopt});
            value.isNull() ? qunsetenv(name.constData()) : qputenv(name.constData(), value);
        }
    }
    ~ScopedLocale()
    {
        for (const auto &[name, value] : m_saved)
            value ? qputenv(name.constData(), *value) : qunsetenv(name.constData());
    }

private:
    QList<std::pair<QByteArray, std::optional<QByteArray>>> m_saved;
};

} // namespace

// A locale the environment names but the system lacks makes `apertium` print nothing and exit 0; the program's
// own children run under one that exists, whatever the user's environment says.
TEST(ApertiumTranslator, ALocaleThatIsNotGeneratedDoesNotReachApertium)
{
    struct Case {
        const char *why;
        QList<std::pair<QByteArray, QByteArray>> environment;
    };
    const Case cases[] = {
        {"LANG names a locale that is not generated",
         {{"LANG", "xx_XX.UTF-8"}, {"LC_ALL", QByteArray()}, {"LC_CTYPE", QByteArray()}, {"LANGUAGE", "xx"}}},
        {"LC_ALL and LC_CTYPE name one", {{"LANG", "C.UTF-8"}, {"LC_ALL", "xx_XX.UTF-8"}, {"LC_CTYPE", "xx_XX.UTF-8"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        const ScopedLocale locale(c.environment);
        ApertiumTranslator translator; // started after the environment changed: its pipeline sees it
        EXPECT_EQ(translated(translator.translate(kDebian, QStringLiteral("eng-spa"), QStringLiteral("The house is big."))),
                  QStringLiteral("La casa es grande."))
            << "the warm pipeline";
        EXPECT_EQ(translator.runningPipelineCount(), 1) << "the warm pipeline answered, not the command after it";
        EXPECT_EQ(translated(translator.translateWithCommand(kDebian, QStringLiteral("spa-eng"), QStringLiteral("Buenos días"))),
                  QStringLiteral("Good morning"))
            << "the one-shot command";
    }
}

TEST(ApertiumTranslator, RequestsOfOnePipelineAreAnsweredInOrder)
{
    ApertiumTranslator translator;
    // A NUL in the text must not end its request early: the answers would no longer match their requests.
    const Async<QString> first = translator.translate(kDebian, QStringLiteral("eng-spa"), QString::fromUtf8("Hel\0lo", 6));
    // All three requests are sent before the first is awaited, so they wait in one pipeline
    // together and only their order ties an answer to its request.
    const Async<QString> second = translator.translate(kDebian, QStringLiteral("eng-spa"), QStringLiteral("Thank you"));
    const Async<QString> third = translator.translate(kDebian, QStringLiteral("eng-spa"), QStringLiteral("Goodbye"));
    // The first text is "Hel", a NUL and "lo", with its length given as 6 because a C string would
    // end after 3. The answer is the one for "Hello", so the NUL has no part in the translation.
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
    // The three modes cover three outcomes: `cat` works only as a command, the second writes an
    // error and exits with 3, and the third never ends.
    ApertiumTranslator translator;
    EXPECT_EQ(translated(translator.translate(fixture.path(), QStringLiteral("eng-spa"), QStringLiteral("Hi [there]\n"))),
              QStringLiteral("Hi [there]\n"));
    EXPECT_EQ(translated(translator.translate(fixture.path(), QStringLiteral("eng-spa"), QStringLiteral("again"))),
              QStringLiteral("again"));
    EXPECT_EQ(translator.runningPipelineCount(), 0) << "a pipeline that never answered is not restarted";

    const auto failed = awaitResult(translator.translate(fixture.path(), QStringLiteral("spa-eng"), QStringLiteral("Hola")));
    ASSERT_TRUE(failed && !failed->ok());
    // The 3 is the mode's exit status, and the last words are what it wrote to standard error,
    // without the line break.
    EXPECT_EQ(failed->error().localizedDescription(), QStringLiteral("Apertium failed with exit status 3. mode failed"));

    // Every process started for the timed-out request inherits this mark; none may outlive the timeout.
    const QByteArray mark = "QUILLORA_TEST_MARK=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    // `mark` has the form "NAME=value" found in /proc, while qputenv wants the value alone, so the
    // part after the '=' is cut out. It must be set before the request, since a process gets its
    // environment when it starts.
    qputenv("QUILLORA_TEST_MARK", mark.mid(mark.indexOf('=') + 1));
    translator.setTimeout(std::chrono::milliseconds(300));
    // `tail -f /dev/null` gives no output and never ends, so only the timeout can finish this
    // request.
    const auto hung = awaitResult(translator.translate(fixture.path(), QStringLiteral("fr-es"), QStringLiteral("Salut")));
    qunsetenv("QUILLORA_TEST_MARK");
    // Killed processes may take a moment to disappear after the error arrives, so they get up to 5
    // seconds before this counts as a failure.
    EXPECT_TRUE(testsupport::waitFor([&] { return processesMarked(mark).isEmpty(); }, 5000))
        << processesMarked(mark).size() << " processes of the timed-out request are still running";
    for (const pid_t pid : processesMarked(mark))
        ::kill(pid, SIGKILL); // what a failure left behind
    ASSERT_TRUE(hung && !hung->ok());
    const auto *platform = hung->error().as<PlatformError>();
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->code(), ApertiumTranslator::kTimeoutCode);
    // The message speaks in whole seconds: the 300 ms set above appear as 1 and not as 0.
    EXPECT_EQ(platform->localizedDescription(),
              QStringLiteral("The on-device translation did not answer within 1 seconds."));
}

namespace {

// The processes below `pid`, from the kernel's lists of each thread's children.
QList<qint64> descendants(qint64 pid)
{
    QList<qint64> found;
    // The kernel lists a child under the thread that started it, so every thread of the process
    // has to be read, not just the main one.
    const QStringList tasks = QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile children(QStringLiteral("/proc/%1/task/%2/children").arg(pid).arg(task));
        // A thread can end between the listing and this open; it is skipped.
        if (!children.open(QIODevice::ReadOnly))
            continue;
        // The numbers are separated by blanks with one after the last, which leaves an empty piece
        // to pass over.
        for (const QByteArray &child : children.readAll().split(' ')) {
            if (child.trimmed().isEmpty())
                continue;
            const qint64 childPid = child.trimmed().toLongLong();
            // Puts each child before its own descendants. The recursion ends at a process that has
            // no children.
            found << childPid << descendants(childPid);
        }
    }
    return found;
}

// Our own running process named `name` (the kernel's 15-character command name).
qint64 ownProcessNamed(const QByteArray &name)
{
    for (const qint64 pid : descendants(QCoreApplication::applicationPid())) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        // The file ends in a line break, hence trimmed(). "apertium-tagger" has exactly 15
        // characters and fits whole; a longer name is cut here just as the kernel cuts it.
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name.left(15))
            return pid;
    }
    // 0 is no process found, so the caller must check for it before using the number.
    return 0;
}

} // namespace

TEST(ApertiumTranslator, AStageThatEndsEndsThePipelineAndItsRequest)
{
    ApertiumTranslator translator;
    // Long enough that waiting for the timeout would be plainly different from the quick failure
    // expected below.
    translator.setTimeout(std::chrono::seconds(20));
    // This request starts the pipeline; before it there is no tagger process to look for.
    ASSERT_EQ(translated(translator.translate(kDebian, QStringLiteral("eng-spa"), QStringLiteral("Hello"))),
              QStringLiteral("Hola"));
    const qint64 tagger = ownProcessNamed("apertium-tagger");
    // Has to stop the test here: kill() with 0 would signal the test's own process group.
    ASSERT_GT(tagger, 0);

    // The middle stage dies; the request sent right after must fail at once, not wait for the timeout.
    ::kill(pid_t(tagger), SIGKILL);
    const auto failed = awaitResult(translator.translate(kDebian, QStringLiteral("eng-spa"), QStringLiteral("Thank you")));
    ASSERT_TRUE(failed && !failed->ok());
    EXPECT_EQ(failed->error().as<PlatformError>()->code(), ApertiumTranslator::kStoppedCode)
        << failed->error().localizedDescription().toStdString();
    EXPECT_EQ(failed->error().localizedDescription(), QStringLiteral("The on-device translation stopped unexpectedly."));
    // The whole pipeline is given up when one stage ends, even though its other stages were not
    // killed by the test.
    EXPECT_EQ(translator.runningPipelineCount(), 0);

    EXPECT_EQ(translated(translator.translate(kDebian, QStringLiteral("eng-spa"), QStringLiteral("Goodbye"))),
              QStringLiteral("Adiós")) << "the next request starts a fresh pipeline";
    EXPECT_EQ(translator.runningPipelineCount(), 1);
}

TEST(ApertiumTranslator, OutputGetsTheInputsWhiteSpaceBack)
{
    // Apertium drops the subject of "It is" and leaves its blank behind (" Es una verdad  universalmente").
    ApertiumTranslator translator;
    // These go through the real data, so the tidying is seen as part of translate and not only on
    // its own.
    const struct {
        const char *input, *expected;
    } real[] = {
        {"It is a truth universally acknowledged.", "Es una verdad universalmente reconoció."},
        {"Hello\nIt is true.\n", "Hola\nEs cierto.\n"},
    };
    for (const auto &c : real)
        EXPECT_EQ(translated(translator.translate(kDebian, QStringLiteral("eng-spa"), QString::fromUtf8(c.input))),
                  QString::fromUtf8(c.expected))
            << c.input;

    // Outer blanks come from the input, line by line if both texts have the same number of lines.
    // "  one\ntwo " with " uno\n  dos" has two each, so the lines become "  uno" and "dos ". With
    // one line against two, only the outer blanks of the whole text are adjusted. A doubled space
    // inside the output shrinks to one if the input had none, as in "Hola  allí", but stays for "a
    // b".
    const struct {
        const char *name, *input, *output, *expected;
    } cases[] = {
        {"outer blanks of the input come back", "  Hi there\t", " Hola  allí", "  Hola allí\t"},
        {"doubled spaces the input had stay", "a  b", " x  y ", "x  y"},
        {"each line keeps its own indentation", "  one\ntwo ", " uno\n  dos", "  uno\ndos "},
        {"a different number of lines: the text's outer blanks only", "one two", " uno\n dos ", "uno\n dos"},
        {"blank output is left alone", "Hi", "  ", "  "},
        {"empty input, empty output", "", "", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ApertiumOutput::tidied(QString::fromUtf8(c.input), QString::fromUtf8(c.output)),
                  QString::fromUtf8(c.expected))
            << c.name;

    // Blank output counts as missing when the input is a word such as "Привет". For a blank or
    // empty input, or one of digits and signs like "123 - 45", there is nothing to translate and
    // it is accepted.
    const struct {
        const char *input, *output;
        bool missing;
    } answers[] = {
        {"Привет", "", true}, {"Привет", " \n", true}, {"Привет", "Привіт", false},
        {" ", " ", false},    {"", "", false},         {"123 - 45", "", false},
    };
    for (const auto &c : answers)
        EXPECT_EQ(ApertiumOutput::isMissing(QString::fromUtf8(c.input), QString::fromUtf8(c.output)), c.missing)
            << c.input << " -> [" << c.output << "]";
}
