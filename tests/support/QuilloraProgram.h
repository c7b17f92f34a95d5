#pragma once

#include <QByteArray>
#include <QProcess>
#include <QTemporaryDir>

// The real quillora program in the private desktop session, sharing the test's settings and data folders but
// with a runtime folder (and so a single-instance lock) of its own. Ended when the object goes.
class QuilloraProgram {
public:
    QuilloraProgram();
    ~QuilloraProgram();
    QuilloraProgram(const QuilloraProgram &) = delete;
    QuilloraProgram &operator=(const QuilloraProgram &) = delete;

    // Starts it and waits until its launch has finished; false (with output() telling why) otherwise.
    bool start(int timeoutMs = 20000);
    // Waits until its error output holds `fragment`.
    bool waitForOutput(const QByteArray &fragment, int timeoutMs = 20000);
    // What it wrote to its error output so far.
    QByteArray output();

    QProcess &process() { return m_process; }

    // The settings of a user who finished onboarding and translates English into Spanish.
    static void setUpEnglishToSpanishUser();

private:
    QTemporaryDir m_runtime;
    QProcess m_process;
    QByteArray m_output;
};
