#pragma once

#include "async/Async.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <chrono>
#include <memory>

class ApertiumPipeline;
class QProcess;

// Runs Apertium translations for installed modes. Each mode gets one warm pipeline (ApertiumPipeline), started at
// its first request and kept for later ones. When a warm pipeline dies before it ever answered, its waiting
// requests run as one `apertium -u -d DATA-FOLDER MODE` process each and the pipeline is not started again for
// that mode in this run; when one that has answered dies, its waiting requests fail (kStoppedCode) and the next
// request starts a fresh pipeline. The text always goes on standard input. The output gets the input's outer
// white space and single spaces back (ApertiumOutput); no output for a text with letters is a failure
// (kNoOutputCode), as a broken language pair answers.
//
// A request that has no answer after the timeout (30 s) fails, and the process serving it is killed.
class ApertiumTranslator : public QObject {
    Q_OBJECT
public:
    explicit ApertiumTranslator(QObject *parent = nullptr);
    ~ApertiumTranslator() override;

    // `mode` must be an installed mode of `dataDirectory` (ApertiumModeTable::modeFor).
    Async<QString> translate(const QString &dataDirectory, const QString &mode, const QString &text);

    // Like translate(), one request per sentence (ApertiumSentences), all sent at once: a long text's sentences run
    // through the pipeline's stages at the same time. Fails with the first sentence that fails.
    Async<QString> translateSentences(const QString &dataDirectory, const QString &mode, const QString &text);

    // Runs one request as its own `apertium` process, without a warm pipeline (also the benchmark's reference).
    Async<QString> translateWithCommand(const QString &dataDirectory, const QString &mode, const QString &text);

    std::chrono::milliseconds timeout() const { return m_timeout; }
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // Stops every warm pipeline (they start again on demand).
    void stopPipelines();
    int runningPipelineCount() const;

    static QString errorDomain();
    static constexpr int kTimeoutCode = 2;
    static constexpr int kNoOutputCode = 3;
    static constexpr int kStoppedCode = 4;

private:
    struct Request;
    using RequestPtr = std::shared_ptr<Request>;

    RequestPtr makeRequest(const QString &dataDirectory, const QString &mode, const QString &text);
    ApertiumPipeline *pipelineFor(const QString &modeFile);
    void runCommand(const RequestPtr &request);
    void finish(const RequestPtr &request, Result<QString> result);
    void onTimeout(const RequestPtr &request);

    std::chrono::milliseconds m_timeout{30000};
    QHash<QString, ApertiumPipeline *> m_pipelines; // by mode file; children of this object
    QSet<QString> m_commandOnly;                     // mode files whose pipeline never answered
    QHash<Request *, RequestPtr> m_requests;         // requests not yet finished
};
