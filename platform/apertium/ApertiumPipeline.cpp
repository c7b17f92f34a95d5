#include "platform/apertium/ApertiumPipeline.h"

#include "platform/apertium/ApertiumStreamFormat.h"
#include "platform/apertium/ProcessGroup.h"
#include "platform/log/Log.h"
#include "platform/program/ChildEnvironment.h"

namespace {

// The mode file is the script's first argument, never part of the script text. "-n" (the mode's $1) turns
// unknown-word marks off; the tagger option ($2) stays empty as in the `apertium` command.
// When any stage ends, the stages after it read the end of their input and end too; the last one's end reaches
// the closing `cat`, which then ends the whole process group, so the shell leader (the process watched here)
// ends at once instead of waiting for the first stage, which still reads its open input.
const char kScript[] = "pipeline=$(apertium-wblank-mode -z \"$1\") || exit 1\n"
                       "exec bash -c \"$pipeline | { cat; kill -KILL 0; }\" apertium-mode -n ''\n";

constexpr qsizetype kStderrKept = 2048;

} // namespace

ApertiumPipeline::ApertiumPipeline(QString modeFilePath, QObject *parent)
    : QObject(parent), m_modeFilePath(std::move(modeFilePath))
{
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    ProcessGroup::prepare(m_process);
    ChildEnvironment::apply(m_process);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ApertiumPipeline::readAnswers);
    connect(&m_process, &QProcess::readyReadStandardError, this, [this] {
        m_stderrTail += m_process.readAllStandardError();
        if (m_stderrTail.size() > kStderrKept)
            m_stderrTail = m_stderrTail.right(kStderrKept);
    });
    connect(&m_process, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        readAnswers();
        fail(status == QProcess::CrashExit ? QStringLiteral("the pipeline stopped")
                                           : QStringLiteral("the pipeline exited with status %1").arg(code));
    });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail(QStringLiteral("the pipeline could not start: ") + m_process.errorString());
    });
}

ApertiumPipeline::~ApertiumPipeline()
{
    m_process.disconnect(this);
    if (m_process.state() != QProcess::NotRunning) {
        ProcessGroup::kill(m_process);
        m_process.waitForFinished(1000);
    }
    for (const Promise<QString> &promise : m_pending)
        promise.reject(PlatformError(errorDomain(), QStringLiteral("The on-device translation was stopped."),
                                     kDiedCode));
}

QString ApertiumPipeline::errorDomain()
{
    return QStringLiteral("ApertiumPipeline");
}

bool ApertiumPipeline::isDiedError(const Error &error)
{
    const auto *platform = error.as<PlatformError>();
    return platform && platform->domain() == errorDomain() && platform->code() == kDiedCode;
}

Async<QString> ApertiumPipeline::translate(const QString &text)
{
    Promise<QString> promise;
    if (m_dead) {
        promise.reject(PlatformError(errorDomain(), QStringLiteral("The pipeline is not running."), kDiedCode));
        return promise.future();
    }
    if (!m_started)
        start();
    m_pending.push_back(promise);
    m_process.write(ApertiumStreamFormat::encodeRequest(text));
    return promise.future();
}

void ApertiumPipeline::start()
{
    m_started = true;
    m_process.start(QStringLiteral("bash"),
                    {QStringLiteral("-c"), QString::fromLatin1(kScript), QStringLiteral("apertium-pipeline"),
                     m_modeFilePath});
}

void ApertiumPipeline::stop()
{
    if (m_dead)
        return;
    m_stopped = true;
    if (m_process.state() != QProcess::NotRunning)
        ProcessGroup::kill(m_process);
    fail(QStringLiteral("the pipeline was stopped"));
}

void ApertiumPipeline::readAnswers()
{
    m_buffer += m_process.readAllStandardOutput();
    for (;;) {
        const qsizetype end = m_buffer.indexOf('\0');
        if (end < 0)
            return;
        const QByteArray answer = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        // Every request carries ".[][]", which each stage passes on: an empty answer is no answer but the flush
        // of a stage whose input ended (a stage before it died, or the input was closed).
        if (answer.isEmpty() || m_pending.empty())
            continue;
        Promise<QString> promise = m_pending.front();
        m_pending.pop_front();
        m_answered = true;
        promise.resolve(ApertiumStreamFormat::decodeAnswer(answer));
    }
}

void ApertiumPipeline::fail(const QString &reason)
{
    if (m_dead)
        return;
    m_dead = true;
    const QString detail = QString::fromUtf8(m_stderrTail).trimmed();
    qCWarning(lcTranslation).noquote() << "Apertium pipeline" << m_modeFilePath << "ended:" << reason
                                       << redacted(lcTranslation, detail);
    std::deque<Promise<QString>> pending;
    pending.swap(m_pending);
    for (const Promise<QString> &promise : pending)
        promise.reject(PlatformError(errorDomain(), QStringLiteral("The warm pipeline ended: ") + reason,
                                     kDiedCode));
    Q_EMIT died();
}
