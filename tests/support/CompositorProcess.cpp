/*
 * Starts xcompmgr and waits for the compositor to be seen, then stops it on destruction and waits
 * for it to vanish. start gives false when the program is not installed or no compositor shows up
 * in time.
 */
#include "CompositorProcess.h"

#include "TestSupport.h"
#include "platform/x11/Compositor.h"

#include <QStandardPaths>

bool CompositorProcess::start()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("xcompmgr"));
    if (program.isEmpty())
        return false;
    m_process.start(program, {});
    return m_process.waitForStarted() && testsupport::waitFor([] { return Compositor::isRunning(); }, 5000);
}

CompositorProcess::~CompositorProcess()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(3000))
            m_process.kill();
        m_process.waitForFinished(3000);
    }
    testsupport::waitFor([] { return !Compositor::isRunning(); }, 3000);
}
