// The drag and clipboard roads, end to end, with the real program in the private desktop session and real input:
// Ctrl+Alt+Z released over another program's window that holds a selected English sentence, and, in the double
// Ctrl+C mode, two quick Ctrl+C presses in another program's window while the clipboard holds the sentence. The
// Spanish translation made on the device is read back from the history file and the clipboard.
#include "platform/Preferences.h"
#include "DesktopInputLock.h"
#include "TestSupport.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(QUILLORA_BINARY_DIR "/app/quillora");
const QString kFixture = QStringLiteral(QUILLORA_BINARY_DIR "/tests/fixtures/grabber_fixture");
const QString kKeycodeZ = QStringLiteral("52");
const QString kSentence = QStringLiteral("The house is big.");
const QString kModeKey = QStringLiteral("com.quillora.dragTranslateMode");

void xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(p.waitForFinished(10000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

// Runs a command while our event loop turns.
QString run(const QString &program, const QStringList &args, const QByteArray &input = {})
{
    QProcess p;
    p.start(program, args);
    p.waitForStarted();
    if (!input.isNull()) {
        p.write(input);
        p.closeWriteChannel();
    }
    testsupport::waitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString clipboardText()
{
    return run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
}

struct Row {
    int count = 0; // of all entries
    QString sourceText;
    QString translatedText;
    QString errorMessage;
};

std::optional<Row> newestHistoryRow()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/Quillora/default.store");
    std::optional<Row> row;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e-reader"));
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM TranslationRecord), sourceText, translatedText, "
                                          "errorMessage FROM TranslationRecord ORDER BY timestamp DESC LIMIT 1")) &&
                query.next())
                row = Row{query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                          query.value(3).toString()};
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e-reader"));
    return row;
}

// Another program with one focused window; it reports "ready" and every Ctrl+C it receives ("copy-key").
class OtherProgram {
public:
    explicit OtherProgram(const QStringList &args)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_process.setProcessEnvironment(env);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            while (m_process.canReadLine())
                m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
        });
        m_process.start(kFixture, args);
    }
    ~OtherProgram()
    {
        m_process.kill();
        m_process.waitForFinished(3000);
    }
    bool waitReady() { return testsupport::waitFor([this] { return m_lines.contains(QStringLiteral("ready")); }, 10000); }
    int copyKeys() const { return int(m_lines.count(QStringLiteral("copy-key"))); }

private:
    QProcess m_process;
    QStringList m_lines;
};

class TextTranslation : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testsupport::inDesktopSession())
            GTEST_SKIP() << "needs the private desktop session";
        ASSERT_TRUE(m_runtime.isValid());
        Preferences::setText(QStringLiteral("com.quillora.hasCompletedOnboarding"), QStringLiteral("true"));
        Preferences::setText(QStringLiteral("com.quillora.sourceLanguageCode"), QStringLiteral("en"));
        Preferences::setText(QStringLiteral("com.quillora.targetLanguageCode"), QStringLiteral("es"));
    }
    void TearDown() override
    {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            if (!m_program.waitForFinished(5000)) {
                m_program.kill();
                m_program.waitForFinished(5000);
            }
        }
        Preferences::remove(kModeKey);
    }

    void startProgram()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_program.setProcessEnvironment(env);
        m_program.start(kProgram, {});
        ASSERT_TRUE(m_program.waitForStarted(10000));
        ASSERT_TRUE(testsupport::waitFor(
            [&] {
                m_output += m_program.readAllStandardError();
                return m_output.contains("Launch finished");
            },
            20000))
            << m_output.constData();
    }

    // Waits for the history to hold `rows` entries, the newest being the sentence's translation.
    void expectTheTranslation(int rows = 1)
    {
        std::optional<Row> row;
        ASSERT_TRUE(testsupport::waitFor([&] { return (row = newestHistoryRow()).has_value() && row->count >= rows; },
                                         60000))
            << "no history entry; program output:\n"
            << QByteArray(m_output + m_program.readAllStandardError()).constData();
        ASSERT_TRUE(row->errorMessage.isEmpty()) << qPrintable(row->errorMessage);
        EXPECT_EQ(row->sourceText, kSentence);
        EXPECT_EQ(row->translatedText.trimmed(), QStringLiteral("La casa es grande."));
        EXPECT_EQ(clipboardText(), row->translatedText) << "the translation was copied to the clipboard";
    }

    QTemporaryDir m_runtime;
    QProcess m_program;
    QByteArray m_output;
};

} // namespace

TEST_F(TextTranslation, DragShortcutTranslatesTheSelectionOfTheActiveWindow)
{
    struct Case {
        const char *name;
        QStringList options; // of the other program
        int copyKeys;        // the synthetic Ctrl+C it received
    };
    const Case cases[] = {
        {"its PRIMARY selection, read without a keystroke", {QStringLiteral("--primary"), kSentence}, 0},
        {"no PRIMARY: it answers the synthetic Ctrl+C", {QStringLiteral("--copy"), kSentence}, 1},
    };
    Preferences::remove(kModeKey);
    startProgram();
    DesktopInputLock input;
    ASSERT_TRUE(input.isLocked());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<Row> before = newestHistoryRow();
        OtherProgram other(c.options);
        ASSERT_TRUE(other.waitReady());

        xdotool({QStringLiteral("keydown"), QStringLiteral("ctrl+alt+z")});
        xdotool({QStringLiteral("keyup"), kKeycodeZ});
        xdotool({QStringLiteral("keyup"), QStringLiteral("ctrl+alt")});
        expectTheTranslation((before ? before->count : 0) + 1);
        EXPECT_EQ(other.copyKeys(), c.copyKeys);
    }
}

TEST_F(TextTranslation, DoubleCtrlCInAnotherWindowTranslatesTheClipboard)
{
    Preferences::setText(kModeKey, QStringLiteral("doubleCopy"));
    startProgram();
    DesktopInputLock input;
    ASSERT_TRUE(input.isLocked());
    OtherProgram other({});
    ASSERT_TRUE(other.waitReady());
    run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")},
        kSentence.toUtf8());
    ASSERT_EQ(clipboardText(), kSentence);

    xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("100"), QStringLiteral("ctrl+c"),
             QStringLiteral("ctrl+c")});
    expectTheTranslation();
    EXPECT_EQ(other.copyKeys(), 2) << "both presses reached the other program";
}
