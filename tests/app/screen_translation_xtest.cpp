// The main road, end to end, with the real program in the private desktop session: Alt+Shift+E released, a real
// drag over a window that shows an English sentence, and the Spanish translation made on the device read back from
// the history file and the clipboard.
#include "platform/Preferences.h"
#include "DesktopInputLock.h"
#include "TestSupport.h"

#include <QFont>
#include <QLabel>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(QUILLORA_BINARY_DIR "/app/quillora");
const QString kKeycodeE = QStringLiteral("26");

void xdotool(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    ASSERT_TRUE(p.waitForFinished(10000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
}

QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A window of the program as wide and high as the whole screen: the selection overlay.
bool overlayIsShown()
{
    for (const QString &line : run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}).split('\n'))
        if (line.contains(QStringLiteral("\"quillora\"")) && line.contains(QStringLiteral("1920x1080+0+0")))
            return true;
    return false;
}

struct Row {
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
            if (query.exec(QStringLiteral("SELECT sourceText, translatedText, errorMessage FROM TranslationRecord "
                                          "ORDER BY timestamp DESC LIMIT 1")) &&
                query.next())
                row = Row{query.value(0).toString(), query.value(1).toString(), query.value(2).toString()};
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e-reader"));
    return row;
}

class ScreenTranslation : public ::testing::Test {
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

    QTemporaryDir m_runtime;
    QProcess m_program;
    QByteArray m_output;
};

} // namespace

TEST_F(ScreenTranslation, ShortcutDragAndTheTranslationInHistoryAndClipboard)
{
    QLabel sentence(QStringLiteral("The house is big."));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(40);
    sentence.setFont(font);
    sentence.setStyleSheet(QStringLiteral("background: white; color: black; padding: 20px;"));
    sentence.setWindowFlags(Qt::FramelessWindowHint);
    sentence.setGeometry(200, 300, 700, 120);
    sentence.show();
    testsupport::waitFor([] { return false; }, 300);

    startProgram();
    DesktopInputLock input;
    ASSERT_TRUE(input.isLocked());

    xdotool({QStringLiteral("keydown"), QStringLiteral("alt+shift+e")});
    xdotool({QStringLiteral("keyup"), kKeycodeE});
    xdotool({QStringLiteral("keyup"), QStringLiteral("alt+shift")});
    ASSERT_TRUE(testsupport::waitFor(&overlayIsShown, 10000)) << "the overlay covers the screen";

    xdotool({QStringLiteral("mousemove"), QStringLiteral("190"), QStringLiteral("290")});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    for (int step = 1; step <= 5; ++step)
        xdotool({QStringLiteral("mousemove"), QString::number(190 + step * 144), QString::number(290 + step * 28)});
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});

    std::optional<Row> row;
    ASSERT_TRUE(testsupport::waitFor([&] { return (row = newestHistoryRow()).has_value(); }, 60000))
        << "no history entry; program output:\n"
        << QByteArray(m_output + m_program.readAllStandardError()).constData();
    ASSERT_TRUE(row->errorMessage.isEmpty()) << qPrintable(row->errorMessage);
    EXPECT_EQ(row->sourceText.trimmed(), QStringLiteral("The house is big."));
    EXPECT_EQ(row->translatedText.trimmed(), QStringLiteral("La casa es grande."));
    EXPECT_EQ(run(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}),
              row->translatedText)
        << "the translation was copied to the clipboard";
}
