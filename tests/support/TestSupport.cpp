/*
 * Polls conditions while running the Qt event loop, and wraps the few settings and environment
 * checks tests share.
 */
#include "TestSupport.h"

#include "platform/preferences/Preferences.h"

#include <QThread>

namespace testsupport {

bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tested before the deadline, so even a timeout of 0 checks it once.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents() returns at once when nothing is pending; the sleep keeps the loop from
        // spinning.
        QThread::msleep(1);
    }
    return true;
}

void processEvents(int turns)
{
    for (int i = 0; i < turns; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void setAppLanguage(const QString &code)
{
    Preferences::setText(QStringLiteral("com.quillora.appLanguage"), code);
}

void clearAppLanguage()
{
    Preferences::remove(QStringLiteral("com.quillora.appLanguage"));
}

bool inDesktopSession()
{
    return !qEnvironmentVariableIsEmpty("QUILLORA_TEST_SESSION") && !qEnvironmentVariableIsEmpty("DISPLAY");
}

} // namespace testsupport
