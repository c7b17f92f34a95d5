/*
 * Runs the grabber fixture as a separate program under the xcb platform and collects its output
 * line by line. waitReady looks through all lines so far, so a "ready" printed before the call
 * still counts.
 */
#include "GrabberFixtureProgram.h"

#include "TestSupport.h"

GrabberFixtureProgram::GrabberFixtureProgram(const QStringList &args, const QString &resourceName)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("RESOURCE_NAME"), resourceName);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_process.setProcessEnvironment(env);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
        // A half-received line stays buffered until its end arrives.
        while (m_process.canReadLine())
            m_lines << QString::fromUtf8(m_process.readLine()).trimmed();
    });
    m_process.start(QStringLiteral(QUILLORA_BINARY_DIR "/tests/fixtures/grabber_fixture"), args);
}

GrabberFixtureProgram::~GrabberFixtureProgram()
{
    m_process.kill();
    m_process.waitForFinished(3000);
}

bool GrabberFixtureProgram::waitReady()
{
    return testsupport::waitFor([this] { return m_lines.contains(QStringLiteral("ready")); }, 10000);
}
