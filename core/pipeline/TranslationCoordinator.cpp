/*
 * Runs one translation request at a time and turns its steps into states. A request takes a serial
 * number, cancels the task before it, shows its first state at once and queues its work on the
 * event loop. The work then passes through the provider callbacks, and each outcome ends in
 * publish or fail, which compare the serial with the latest one before they touch the state. Two
 * guards work together: the serial silences superseded requests, and the task handle turns a
 * cancelled but still latest request into idle.
 */
#include "core/pipeline/TranslationCoordinator.h"

#include "core/engines/TranslationError.h"
#include "core/pipeline/OcrTextNormaliser.h"
#include "core/recognition/OCRError.h"
#include "core/settings/UiLanguage.h"
#include "platform/log/Log.h"

#include <QMetaObject>

namespace {

QString languageForLog(const std::optional<Language> &language)
{
    return language ? language->minimalIdentifier() : QStringLiteral("nil");
}

} // namespace

TranslationCoordinator::TranslationCoordinator(OCRProviderPtr ocrProvider, TranslationProviderPtr translationProvider,
                                               Language targetLanguage, QObject *parent)
    : QObject(parent),
      m_ocrProvider(std::move(ocrProvider)),
      m_translationProvider(std::move(translationProvider)),
      m_targetLanguage(std::move(targetLanguage))
{
}

void TranslationCoordinator::setState(const State &state)
{
    // The listener receives every assignment; only the change signal keeps quiet for an equal state.
    const bool changed = !(state == m_state);
    // Stored before the listener and the signal run, so whoever they call reads the new value from
    // state(). The comparison above has to come first, while the old value is still there.
    m_state = state;
    if (!m_stateContinuation.isNull())
        m_stateContinuation.yield(m_state);
    if (changed)
        Q_EMIT stateChanged();
}

void TranslationCoordinator::attachStateContinuation(const StateStream::Continuation &continuation)
{
    if (!m_stateContinuation.isNull())
        m_stateContinuation.finish();
    m_stateContinuation = continuation;
    Q_EMIT stateContinuationChanged();
    // Without this a listener attached in the middle of a request would know nothing until the
    // next assignment.
    m_stateContinuation.yield(m_state);
}

void TranslationCoordinator::setCurrentTask(const TaskHandle &task)
{
    if (task == m_currentTask)
        return;
    m_currentTask = task;
    Q_EMIT currentTaskChanged();
}

void TranslationCoordinator::setTranslationProvider(TranslationProviderPtr provider)
{
    // A request whose engine call has already started holds its own pointer and finishes with the
    // earlier engine.
    m_translationProvider = std::move(provider);
    Q_EMIT translationProviderChanged();
}

void TranslationCoordinator::setSourceLanguage(const std::optional<Language> &language)
{
    if (language == m_sourceLanguage)
        return;
    m_sourceLanguage = language;
    Q_EMIT sourceLanguageChanged();
}

void TranslationCoordinator::setTargetLanguage(const Language &language)
{
    if (language == m_targetLanguage)
        return;
    m_targetLanguage = language;
    Q_EMIT targetLanguageChanged();
}

QString TranslationCoordinator::noTextSelectedMessage()
{
    return localized(QStringLiteral("No text selected. Please select text first."),
                     QStringLiteral("선택된 텍스트가 없습니다. 먼저 텍스트를 선택해주세요."));
}

// Cancels the running task and makes its serial outdated. If request 4 is running, the new one
// gets 5, and a late answer to 4 is dropped because 4 is no longer the latest. Cancelling alone
// would not do: the old request would still publish idle over the new one's state.
quint64 TranslationCoordinator::beginRequest()
{
    if (m_currentTask)
        m_currentTask.cancel();
    return ++m_requestSerial;
}

void TranslationCoordinator::translateImage(const QImage &image, bool preprocess)
{
    const quint64 serial = beginRequest();
    // Set directly, not in the queued work, so progress shows before the call returns. A slot run
    // by this change still reads the earlier task handle, as the new one is stored only
    // afterwards.
    setState(State::recognizing());
    const TaskHandle task = TaskHandle::create();
    setCurrentTask(task);
    // Queued so that the caller can take the current task and cancel it before any work starts.
    // The captured copies keep the input alive until then.
    QMetaObject::invokeMethod(
        this, [this, serial, task, image, preprocess] { runImageTask(serial, task, image, preprocess); },
        Qt::QueuedConnection);
}

void TranslationCoordinator::translateText(const QString &text)
{
    const quint64 serial = beginRequest();
    // Checked after the new serial is taken, so even a blank text ends the request before it,
    // whose late answer cannot replace this message. No task is created on this path.
    if (text.trimmed().isEmpty()) {
        setState(State::failed(noTextSelectedMessage()));
        return;
    }
    setState(State::translating());
    const TaskHandle task = TaskHandle::create();
    setCurrentTask(task);
    QMetaObject::invokeMethod(
        this, [this, serial, task, text] { runTextTask(serial, task, text); }, Qt::QueuedConnection);
}

void TranslationCoordinator::publish(quint64 serial, const TaskHandle &task, const State &state)
{
    if (!mayPublish(serial))
        return;
    // Covers a cancellation that comes after the caller's own check.
    setState(task.isCancelled() ? State::idle() : state);
}

void TranslationCoordinator::runImageTask(quint64 serial, TaskHandle task, QImage image, bool preprocess)
{
    // A request cancelled before it started spends neither recognition nor an engine request.
    if (task.isCancelled()) {
        fail(RequestKind::Image, serial, task, CancellationError());
        return;
    }
    m_ocrProvider->recognizeText(image).then(this, [this, serial, task, preprocess](Result<OCRResult> recognized) {
        if (!recognized) {
            fail(RequestKind::Image, serial, task, recognized.error());
            return;
        }
        // Recognition may succeed although the task was cancelled meanwhile; stopping here saves
        // the engine request.
        if (const Error cancelled = task.checkCancellation(); !cancelled.isNull()) {
            fail(RequestKind::Image, serial, task, cancelled);
            return;
        }
        const OCRResult ocr = recognized.value();
        // One multi-argument call: a "%2" in the screen's text must stay as it is.
        qCDebug(lcTranslation).noquote() << QStringLiteral("OCR 결과: \"%1\" (신뢰도: %2, 언어: %3)")
                                                .arg(redacted(lcTranslation, ocr.text),
                                                     QString::number(double(ocr.confidence), 'f', 6),
                                                     redacted(lcTranslation, languageForLog(ocr.detectedLanguage)));
        qCDebug(lcTranslation).noquote()
            << QStringLiteral("타겟 언어: %1").arg(redacted(lcTranslation, m_targetLanguage.minimalIdentifier()));
        publish(serial, task, State::translating());

        // Only the engine gets the normalised text; the completed result carries the text as it
        // was recognised.
        const QString text = preprocess ? preprocessOCRText(ocr.text) : ocr.text;
        // The language found in the picture wins over the chosen source language. With neither,
        // the engine gets no source language.
        const std::optional<Language> source = ocr.detectedLanguage ? ocr.detectedLanguage : m_sourceLanguage;
        const TranslationProviderPtr provider = m_translationProvider; // kept alive by this request
        // Strictly below 0.3: a confidence of 0.29 marks the result as low, 0.3 itself does not.
        const bool lowConfidence = 0.3f > ocr.confidence;
        // Engine, source and target are read when recognition has ended, so a change made during
        // recognition still applies to this request.
        provider->translate(text, source, m_targetLanguage)
            .then(this, [this, serial, task, provider, source, lowConfidence, sourceText = ocr.text](Result<QString> translated) {
                if (!translated) {
                    fail(RequestKind::Image, serial, task, translated.error());
                    return;
                }
                if (const Error cancelled = task.checkCancellation(); !cancelled.isNull()) {
                    fail(RequestKind::Image, serial, task, cancelled);
                    return;
                }
                qCDebug(lcTranslation).noquote()
                    << QStringLiteral("번역 성공: \"%1\"").arg(redacted(lcTranslation, translated.value()));
                publish(serial, task, State::completed({sourceText, translated.value(), lowConfidence, source}));
            });
    });
}

void TranslationCoordinator::runTextTask(quint64 serial, TaskHandle task, QString text)
{
    if (task.isCancelled()) {
        fail(RequestKind::Text, serial, task, CancellationError());
        return;
    }
    // The settings are read when the queued work runs, not when the text was handed in. The source
    // copy also goes into the result, so a later change does not alter what is reported.
    const std::optional<Language> source = m_sourceLanguage;
    const TranslationProviderPtr provider = m_translationProvider;
    const Language target = m_targetLanguage;
    provider->translate(text, source, target).then(this, [this, serial, task, provider, source, text](Result<QString> translated) {
        if (!translated) {
            fail(RequestKind::Text, serial, task, translated.error());
            return;
        }
        if (const Error cancelled = task.checkCancellation(); !cancelled.isNull()) {
            fail(RequestKind::Text, serial, task, cancelled);
            return;
        }
        qCDebug(lcTranslation).noquote()
            << QStringLiteral("드래그 번역 성공: \"%1\"").arg(redacted(lcTranslation, translated.value()));
        // There is no recognition in this path, so the low confidence mark is always false.
        publish(serial, task, State::completed({text, translated.value(), false, source}));
    });
}

void TranslationCoordinator::fail(RequestKind kind, quint64 serial, const TaskHandle &task, const Error &error)
{
    // A superseded or cancelled request says nothing, not even in the log.
    if (!mayPublish(serial))
        return;
    // The handle is checked as well as the error, because a provider may report some other failure
    // after a cancellation. That too must end in idle and not in an error message.
    if (error.isCancellation() || task.isCancelled()) {
        setState(State::idle());
        return;
    }
    const bool image = kind == RequestKind::Image;
    if (image) {
        if (const auto *ocr = error.as<OCRError>(); ocr && ocr->kind() == OCRError::Kind::NoTextFound) {
            setState(State::failed(OCRError::noTextFoundMessage()));
            return;
        }
    }
    // Two kinds get fixed messages of their own: failed detection is logged with its detail, an
    // unsupported pair is not logged. The other kinds fall through to the general case below.
    if (const auto *translation = error.as<TranslationError>()) {
        if (translation->kind() == TranslationError::Kind::AutoDetectFailed) {
            qCCritical(lcTranslation).noquote()
                << (image ? QStringLiteral("자동 감지 번역 실패: %1") : QStringLiteral("자동 감지 드래그 번역 실패: %1"))
                       .arg(redacted(lcTranslation, translation->detail()));
            setState(State::failed(TranslationError::autoDetectMessage()));
            return;
        }
        if (translation->kind() == TranslationError::Kind::LanguageNotSupported) {
            setState(State::failed(TranslationError::languagePairMessage()));
            return;
        }
    }
    // The log gets the debug text, redacted, while the user sees the localized one.
    qCCritical(lcTranslation).noquote()
        << (image ? QStringLiteral("번역 파이프라인 에러: %1") : QStringLiteral("드래그 번역 에러: %1"))
               .arg(redacted(lcTranslation, error.debugDescription()));
    setState(State::failed(error.localizedDescription()));
}
