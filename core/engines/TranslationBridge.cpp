/*
 * Holds a translation request as observable state and settles it once a session is handed in.
 * translate stores the promise, text and flags, then changes the configuration;
 * handleTranslationSession takes the promise, runs the session on the stored text, updates the
 * state and then settles the promise. At most one promise waits for a session, and a new request
 * cancels the one still waiting. The setters signal only a real change, except setContinuation,
 * which signals on each call.
 */
#include "core/engines/TranslationBridge.h"

#include "core/engines/TranslationError.h"
#include "core/engines/TranslationSession.h"
#include "core/engines/TranslationSessionError.h"
#include "core/settings/UiLanguage.h"
#include "platform/log/Log.h"

TranslationBridge &TranslationBridge::shared()
{
    static TranslationBridge *bridge = new TranslationBridge; // lives until the program ends
    return *bridge;
}

TranslationBridge::TranslationBridge(QObject *parent) : QObject(parent) {}

Async<QString> TranslationBridge::translate(const QString &text, const std::optional<Language> &from,
                                            const Language &to)
{
    if (m_continuation) {
        const Promise<QString> earlier = *m_continuation;
        earlier.reject(CancellationError());
        setContinuation(std::nullopt);
    }
    Promise<QString> promise;
    setContinuation(promise);
    setPendingText(text);
    setIsTranslating(true);
    setTranslatedText(std::nullopt);
    setErrorMessage(std::nullopt);

    // The configuration changes last, so whoever reacts to its signal by handing in a session
    // finds the promise and text already in place. For an unchanged language pair the setter would
    // drop an equal value silently; invalidate marks the copy as changed so that the repeated
    // request is announced too.
    if (m_configuration && m_configuration->source() == from && m_configuration->target() == to) {
        TranslationConfiguration again = *m_configuration;
        again.invalidate();
        setConfiguration(again);
    } else {
        setConfiguration(TranslationConfiguration(from, to));
    }
    return promise.future();
}

void TranslationBridge::handleTranslationSession(std::shared_ptr<const TranslationSession> session)
{
    if (!m_pendingText) {
        failTranslationRequest(localized(QStringLiteral("No text to translate."),
                                         QStringLiteral("번역할 텍스트가 없습니다.")));
        return;
    }
    if (!m_continuation)
        return; // an earlier session already took this request
    // Taking the promise out makes a second session for the same request stop at the check above,
    // so the text is not translated twice.
    const Promise<QString> handle = *m_continuation;
    setContinuation(std::nullopt);
    const QString text = *m_pendingText;

    // The callback holds the session, which keeps it alive until the answer arrives.
    session->translate(text).then(this, [this, handle, session](Result<QString> result) {
        if (result.ok()) {
            // State is updated before the promise is settled, here and in the failure branch, so
            // code woken by the promise reads the finished state.
            setTranslatedText(result.value());
            setIsTranslating(false);
            handle.resolve(result.value());
            return;
        }
        const QString description = result.error().localizedDescription();
        setErrorMessage(description);
        setIsTranslating(false);
        const Error error = classify(result.error());
        // The description passes through redacted before it reaches the log; the error message
        // property keeps it in full.
        qCWarning(lcTranslation).noquote() << "On-device translation failed:"
                                           << redacted(lcTranslation, description);
        handle.reject(error);
    });
}

// Maps a session's failure to the error that callers see: a pair that is not installed becomes an
// unsupported language, and the other session kinds become a failed detection.
Error TranslationBridge::classify(const Error &sessionError) const
{
    const QString description = sessionError.localizedDescription();
    if (const auto *session = sessionError.as<TranslationSessionError>()) {
        if (session->kind() == TranslationSessionError::Kind::PairNotInstalled)
            return TranslationError::languageNotSupported();
        return TranslationError::autoDetectFailed(description);
    }
    // The session detects the source itself before Apertium runs, and reports a failed detection above: a
    // failure of Apertium is a failed translation also when the source was detected.
    return TranslationError::translationFailed(description);
}

void TranslationBridge::failTranslationRequest(const QString &message)
{
    setErrorMessage(message);
    setIsTranslating(false);
    // Without a waiting promise only the message and the flag change.
    if (m_continuation)
        m_continuation->reject(TranslationError::translationFailed(message));
    setContinuation(std::nullopt);
}

void TranslationBridge::setPendingText(const std::optional<QString> &value)
{
    if (m_pendingText == value)
        return;
    m_pendingText = value;
    Q_EMIT pendingTextChanged();
}

void TranslationBridge::setTranslatedText(const std::optional<QString> &value)
{
    if (m_translatedText == value)
        return;
    m_translatedText = value;
    Q_EMIT translatedTextChanged();
}

void TranslationBridge::setErrorMessage(const std::optional<QString> &value)
{
    if (m_errorMessage == value)
        return;
    m_errorMessage = value;
    Q_EMIT errorMessageChanged();
}

void TranslationBridge::setIsTranslating(bool value)
{
    if (m_isTranslating == value)
        return;
    m_isTranslating = value;
    Q_EMIT isTranslatingChanged();
}

void TranslationBridge::setConfiguration(const TranslationConfiguration &value)
{
    if (m_configuration == value)
        return;
    m_configuration = value;
    Q_EMIT configurationChanged();
}

void TranslationBridge::setContinuation(std::optional<Promise<QString>> value)
{
    // There is no comparison here, so clearing an already empty continuation emits the signal as
    // well.
    m_continuation = std::move(value);
    Q_EMIT continuationChanged();
}
