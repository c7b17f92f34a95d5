#include "platform/apertium/ApertiumTranslator.h"

#include "platform/apertium/ApertiumModeTable.h"
#include "platform/apertium/ApertiumOutput.h"
#include "platform/apertium/ApertiumPipeline.h"
#include "platform/apertium/ApertiumSentences.h"
#include "platform/apertium/ProcessGroup.h"
#include "platform/log/Log.h"
#include "platform/program/ChildEnvironment.h"

#include <QPointer>
#include <QProcess>
#include <QTimer>

// State of one request, shared by m_requests and the callbacks working on it. The pipeline and the
// process are held by QPointer because both are deleted through deleteLater() while the request
// may live on.
struct ApertiumTranslator::Request {
    Promise<QString> promise;
    QString dataDirectory;
    QString mode;
    // Worked out from dataDirectory and mode; the key into m_pipelines and m_commandOnly.
    QString modeFile;
    QString text;
    QPointer<ApertiumPipeline> pipeline; // the warm pipeline serving it, if any
    QPointer<QProcess> command;          // the `apertium` process serving it, if any
    // Child of the translator; null once finish() has run.
    QTimer *timer = nullptr;
};

namespace {

// Picks a short detail for an error message. Trimming first skips leading blank lines, so
// "\n\nError: x\nmore" gives "Error: x"; empty output gives an empty string.
QString firstLine(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes).trimmed();
    const QString line = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    return line.left(200);
}

} // namespace

ApertiumTranslator::ApertiumTranslator(QObject *parent) : QObject(parent) {}

ApertiumTranslator::~ApertiumTranslator()
{
    // finish() removes entries from m_requests, so the loop walks a copy, which also keeps each
    // request alive while it is finished.
    const QList<RequestPtr> open = m_requests.values();
    for (const RequestPtr &request : open) {
        if (request->command) {
            // Disconnected before the kill, so that the end of the process cannot call back into
            // an object being destroyed.
            request->command->disconnect(this);
            ProcessGroup::kill(*request->command);
        }
        finish(request, PlatformError(errorDomain(), QStringLiteral("The on-device translation was stopped.")));
    }
    // The pipelines are children and are deleted only after the members of this class are gone; a
    // died signal sent then would run a handler that uses m_pipelines.
    for (ApertiumPipeline *pipeline : std::as_const(m_pipelines))
        pipeline->disconnect(this);
}

QString ApertiumTranslator::errorDomain()
{
    return QStringLiteral("Apertium");
}

// Registers a request and starts its clock at once, so time spent waiting behind other requests in
// a pipeline counts towards the timeout.
ApertiumTranslator::RequestPtr ApertiumTranslator::makeRequest(const QString &dataDirectory, const QString &mode,
                                                               const QString &text)
{
    auto request = std::make_shared<Request>();
    request->dataDirectory = dataDirectory;
    request->mode = mode;
    request->modeFile = ApertiumModeTable::modeFilePath(dataDirectory, mode);
    request->text = text;
    request->timer = new QTimer(this);
    request->timer->setSingleShot(true);
    // Weak, so that the timer's connection does not keep a finished request alive.
    std::weak_ptr<Request> weak = request;
    connect(request->timer, &QTimer::timeout, this, [this, weak] {
        if (RequestPtr r = weak.lock())
            onTimeout(r);
    });
    request->timer->start(m_timeout);
    m_requests.insert(request.get(), request);
    return request;
}

Async<QString> ApertiumTranslator::translate(const QString &dataDirectory, const QString &mode, const QString &text)
{
    const RequestPtr request = makeRequest(dataDirectory, mode, text);
    // Checked before pipelineFor(), which would start a new pipeline for the mode.
    if (m_commandOnly.contains(request->modeFile)) {
        runCommand(request);
        return request->promise.future();
    }
    ApertiumPipeline *pipeline = pipelineFor(request->modeFile);
    request->pipeline = pipeline;
    // The died handler may have deleted the pipeline by the time the result arrives, hence the
    // QPointer.
    pipeline->translate(text).then(this, [this, request, pipeline = QPointer<ApertiumPipeline>(pipeline)](
                                             Result<QString> result) {
        // True after a timeout, which has already failed the request.
        if (request->promise.isCompleted())
            return;
        if (result.ok() || !ApertiumPipeline::isDiedError(result.error())) {
            finish(request, std::move(result));
            return;
        }
        request->pipeline = nullptr;
        if (pipeline && pipeline->hasAnswered() && !pipeline->wasStopped()) {
            // A stage of a pipeline that worked ended in the middle of this request: the request fails now and
            // the next one starts a fresh pipeline.
            qCWarning(lcTranslation).noquote() << "Apertium mode" << request->mode << "stopped during a request";
            finish(request, PlatformError(errorDomain(), QStringLiteral("The on-device translation stopped unexpectedly."),
                                          kStoppedCode));
            return;
        }
        // What is left is a pipeline that never answered, one that was stopped, or one already
        // deleted. Only the first marks the mode; in the other cases this request alone falls back
        // to a command.
        if (pipeline && !pipeline->hasAnswered() && !pipeline->wasStopped())
            m_commandOnly.insert(request->modeFile);
        runCommand(request);
    });
    return request->promise.future();
}

Async<QString> ApertiumTranslator::translateSentences(const QString &dataDirectory, const QString &mode,
                                                      const QString &text)
{
    const ApertiumSentences::Split split = ApertiumSentences::split(text);
    // A text without a cut, or without any piece, goes through whole, with its outer white space.
    if (split.pieces.size() <= 1)
        return translate(dataDirectory, mode, text);
    // Kept alive by the sentences' callbacks. Each piece has its own slot in answers, so the order
    // in which answers arrive does not matter.
    struct Gathered {
        Promise<QString> promise;
        QString before;
        std::vector<ApertiumSentences::Piece> pieces;
        std::vector<QString> answers;
        size_t left = 0;
    };
    auto gathered = std::make_shared<Gathered>();
    gathered->before = split.before;
    gathered->pieces = split.pieces;
    gathered->answers.resize(split.pieces.size());
    gathered->left = split.pieces.size();
    for (size_t i = 0; i < split.pieces.size(); ++i) {
        translate(dataDirectory, mode, split.pieces[i].text).then(this, [gathered, i](Result<QString> result) {
            // The first failure completes the promise; answers that come later are dropped here.
            if (gathered->promise.isCompleted())
                return;
            if (!result.ok()) {
                gathered->promise.reject(result.error());
                return;
            }
            // The white space between sentences comes from each piece's after, so the answer must
            // not bring its own.
            gathered->answers[i] = result.value().trimmed();
            // With two pieces, left starts at 2: the first answer to arrive lowers it to 1 and
            // returns, the second lowers it to 0 and goes on to join both.
            if (--gathered->left > 0)
                return;
            QString joined = gathered->before;
            for (size_t j = 0; j < gathered->pieces.size(); ++j)
                joined += gathered->answers[j] + gathered->pieces[j].after;
            gathered->promise.resolve(joined);
        });
    }
    return gathered->promise.future();
}

Async<QString> ApertiumTranslator::translateWithCommand(const QString &dataDirectory, const QString &mode,
                                                        const QString &text)
{
    const RequestPtr request = makeRequest(dataDirectory, mode, text);
    runCommand(request);
    return request->promise.future();
}

ApertiumPipeline *ApertiumTranslator::pipelineFor(const QString &modeFile)
{
    ApertiumPipeline *pipeline = m_pipelines.value(modeFile);
    if (pipeline && !pipeline->isDead())
        return pipeline;
    pipeline = new ApertiumPipeline(modeFile, this);
    m_pipelines.insert(modeFile, pipeline);
    connect(pipeline, &ApertiumPipeline::died, this, [this, modeFile, pipeline] {
        // A dead pipeline may already have been replaced by pipelineFor(); its late signal must
        // not remove the replacement.
        if (m_pipelines.value(modeFile) == pipeline)
            m_pipelines.remove(modeFile);
        // Deleted later because the pipeline is still sending the signal that led here.
        pipeline->deleteLater();
    });
    return pipeline;
}

void ApertiumTranslator::runCommand(const RequestPtr &request)
{
    auto *process = new QProcess(this);
    request->command = process;
    process->setProcessChannelMode(QProcess::SeparateChannels);
    ProcessGroup::prepare(*process);
    ChildEnvironment::apply(*process);
    std::weak_ptr<Request> weak = request;
    connect(process, &QProcess::finished, this, [this, weak, process](int code, QProcess::ExitStatus status) {
        process->deleteLater();
        RequestPtr r = weak.lock();
        if (!r || r->promise.isCompleted())
            return;
        const QByteArray out = process->readAllStandardOutput();
        const QString detail = firstLine(process->readAllStandardError());
        if (status == QProcess::NormalExit && code == 0) {
            finish(r, QString::fromUtf8(out));
            return;
        }
        QString message = status == QProcess::CrashExit
                              ? QStringLiteral("Apertium stopped unexpectedly.")
                              : QStringLiteral("Apertium failed with exit status %1.").arg(code);
        if (!detail.isEmpty())
            message += QLatin1Char(' ') + detail;
        qCWarning(lcTranslation).noquote() << "Apertium mode" << r->mode << "failed:" << code
                                           << redacted(lcTranslation, detail);
        finish(r, PlatformError(errorDomain(), message, code));
    });
    connect(process, &QProcess::errorOccurred, this, [this, weak, process](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        process->deleteLater();
        RequestPtr r = weak.lock();
        if (!r || r->promise.isCompleted())
            return;
        finish(r, PlatformError(errorDomain(),
                                QStringLiteral("Apertium could not be started: ") + process->errorString()));
    });
    process->start(QStringLiteral("apertium"),
                   {QStringLiteral("-u"), QStringLiteral("-d"), request->dataDirectory, request->mode});
    process->write(request->text.toUtf8());
    process->closeWriteChannel();
}

// The one way out for a request, whether it succeeded or failed. A successful result can still
// become a kNoOutputCode error here. The caller must hold its own RequestPtr, as the entry in
// m_requests goes first.
void ApertiumTranslator::finish(const RequestPtr &request, Result<QString> result)
{
    m_requests.remove(request.get());
    if (result.ok()) {
        if (ApertiumOutput::isMissing(request->text, result.value())) {
            qCWarning(lcTranslation).noquote() << "Apertium mode" << request->mode << "gave no output";
            result = PlatformError(errorDomain(),
                                   QStringLiteral("The on-device translation gave no result for this text."),
                                   kNoOutputCode);
        } else {
            result = ApertiumOutput::tidied(request->text, result.value());
        }
    }
    if (request->timer) {
        request->timer->stop();
        // finish() can run inside this timer's own timeout signal, so the timer is not deleted
        // directly.
        request->timer->deleteLater();
        request->timer = nullptr;
    }
    // Completed last, when the request is already out of m_requests and its timer is stopped.
    request->promise.complete(std::move(result));
}

void ApertiumTranslator::onTimeout(const RequestPtr &request)
{
    if (request->promise.isCompleted())
        return;
    // Whole seconds, rounded down but shown as at least 1: 30000 ms gives 30, 500 ms gives 0 and
    // is shown as 1.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_timeout).count();
    qCWarning(lcTranslation).noquote() << "Apertium mode" << request->mode << "gave no answer in time";
    // Failed before the kill and the stop below, so that their callbacks find the promise
    // completed and neither replace this error nor run the request again as a command.
    finish(request, PlatformError(errorDomain(),
                                  QStringLiteral("The on-device translation did not answer within %1 seconds.")
                                      .arg(seconds < 1 ? 1 : seconds),
                                  kTimeoutCode));
    if (request->command)
        ProcessGroup::kill(*request->command);
    if (request->pipeline)
        request->pipeline->stop(); // its other requests go on as commands
}

void ApertiumTranslator::stopPipelines()
{
    // A copy, because the died handler removes entries from m_pipelines.
    const auto pipelines = m_pipelines.values();
    for (ApertiumPipeline *pipeline : pipelines)
        pipeline->stop();
}

int ApertiumTranslator::runningPipelineCount() const
{
    int count = 0;
    // A dead pipeline can stay in the map until its died handler has run, so the size of the map
    // is not the answer.
    for (ApertiumPipeline *pipeline : m_pipelines)
        if (!pipeline->isDead())
            ++count;
    return count;
}
