#pragma once

#include "async/Async.h"

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>

#include <deque>

// One warm Apertium pipeline for one mode: `apertium-wblank-mode -z MODE-FILE` run once, kept running and fed
// one request after another on its standard input, each ended by "[]" and a NUL byte; the answers come back in
// order, each ended by a NUL byte. Unknown-word marks are off.
//
// When the pipeline ends or cannot start, every request still waiting is rejected with `diedError()`, and the
// pipeline emits `died()`; it does not restart itself.
class ApertiumPipeline : public QObject {
    Q_OBJECT
public:
    explicit ApertiumPipeline(QString modeFilePath, QObject *parent = nullptr);
    ~ApertiumPipeline() override;

    // Starts the pipeline on first use. The text goes to the pipeline's standard input only.
    Async<QString> translate(const QString &text);

    // Kills the pipeline and its stages; waiting requests are rejected as if it had died.
    void stop();

    bool isDead() const { return m_dead; }
    bool hasAnswered() const { return m_answered; }
    bool wasStopped() const { return m_stopped; }
    int pendingCount() const { return int(m_pending.size()); }

    // The domain and code of the error that tells a caller the pipeline died before answering.
    static QString errorDomain();
    static constexpr int kDiedCode = 1;
    static bool isDiedError(const Error &error);

Q_SIGNALS:
    void died();

private:
    void start();
    void readAnswers();
    void fail(const QString &reason);

    QString m_modeFilePath;
    QProcess m_process;
    std::deque<Promise<QString>> m_pending;
    QByteArray m_buffer;
    QByteArray m_stderrTail;
    bool m_started = false;
    bool m_dead = false;
    bool m_answered = false;
    bool m_stopped = false;
};
