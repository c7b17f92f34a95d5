/*
 * Runs the built program as a child process and follows it through its error output, which
 * output() adds to m_output on each call while waitForOutput() polls for a fragment.
 */
#include "QuilloraProgram.h"

#include "TestSupport.h"
#include "platform/preferences/Preferences.h"

QuilloraProgram::QuilloraProgram() = default;

QuilloraProgram::~QuilloraProgram()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Asks the program to end first and kills it after five seconds, so the destructor may block
    // for up to ten.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

bool QuilloraProgram::start(int timeoutMs)
{
    if (!m_runtime.isValid())
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    // Replaces the platform inherited from the test process, which may be "offscreen"; the other
    // variables pass through unchanged.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_process.setProcessEnvironment(env);
    m_process.start(QStringLiteral(QUILLORA_BINARY_DIR "/app/quillora"), {});
    if (!m_process.waitForStarted(10000))
        return false;
    return waitForOutput("Launch finished", timeoutMs);
}

bool QuilloraProgram::waitForOutput(const QByteArray &fragment, int timeoutMs)
{
    // The gathered text is never cleared, so a fragment written before this call matches at once.
    return testsupport::waitFor([&] { return output().contains(fragment); }, timeoutMs);
}

QByteArray QuilloraProgram::output()
{
    m_output += m_process.readAllStandardError();
    return m_output;
}

void QuilloraProgram::setUpEnglishToSpanishUser()
{
    Preferences::setText(QStringLiteral("com.quillora.hasCompletedOnboarding"), QStringLiteral("true"));
    Preferences::setText(QStringLiteral("com.quillora.sourceLanguageCode"), QStringLiteral("en"));
    Preferences::setText(QStringLiteral("com.quillora.targetLanguageCode"), QStringLiteral("es"));
}
