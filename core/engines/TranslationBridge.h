#pragma once

#include "async/Async.h"
#include "core/engines/TranslationConfiguration.h"
#include "core/settings/Language.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class TranslationSession;

// The shared on-device translation service. It takes one request at a time: a new request ends an earlier one
// that no session has taken yet with the cancellation error, while a request already handed to a session runs
// on and completes its own caller. Sessions come only from its host (TranslationBridgeView), which calls
// handleTranslationSession each time the configuration is set, changed or invalidated; with no host, requests
// wait.
//
// Every field but `continuation` notifies only when its value changes; `continuationChanged` is emitted at every
// store of the waiting caller's handle.
class TranslationBridge : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> pendingText READ pendingText NOTIFY pendingTextChanged)
    Q_PROPERTY(std::optional<QString> translatedText READ translatedText NOTIFY translatedTextChanged)
    Q_PROPERTY(std::optional<QString> errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(bool isTranslating READ isTranslating NOTIFY isTranslatingChanged)
    Q_PROPERTY(std::optional<TranslationConfiguration> configuration READ configuration NOTIFY configurationChanged)
    Q_PROPERTY(bool hasContinuation READ hasContinuation NOTIFY continuationChanged)
public:
    // The one bridge of the program, created on first use and kept until the program ends.
    static TranslationBridge &shared();

    // A bridge of its own (tests); the program uses shared().
    explicit TranslationBridge(QObject *parent = nullptr);

    const std::optional<QString> &pendingText() const { return m_pendingText; }
    const std::optional<QString> &translatedText() const { return m_translatedText; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    bool isTranslating() const { return m_isTranslating; }
    const std::optional<TranslationConfiguration> &configuration() const { return m_configuration; }
    bool hasContinuation() const { return m_continuation.has_value(); }

    // Translates `text` (untrimmed) from `from` (none: detect) into `to`. Fails with the cancellation error
    // when a newer request replaces it while it waits, else with TranslationError.
    Async<QString> translate(const QString &text, const std::optional<Language> &from, const Language &to);

    // The host's action: takes the waiting request, if any, and translates the pending text with `session`.
    void handleTranslationSession(std::shared_ptr<const TranslationSession> session);

Q_SIGNALS:
    void pendingTextChanged();
    void translatedTextChanged();
    void errorMessageChanged();
    void isTranslatingChanged();
    void configurationChanged();
    void continuationChanged();

private:
    void failTranslationRequest(const QString &message);
    void setPendingText(const std::optional<QString> &value);
    void setTranslatedText(const std::optional<QString> &value);
    void setErrorMessage(const std::optional<QString> &value);
    void setIsTranslating(bool value);
    void setConfiguration(const TranslationConfiguration &value);
    void setContinuation(std::optional<Promise<QString>> value);
    Error classify(const Error &sessionError) const;

    std::optional<QString> m_pendingText;
    std::optional<QString> m_translatedText;
    std::optional<QString> m_errorMessage;
    bool m_isTranslating = false;
    std::optional<TranslationConfiguration> m_configuration;
    std::optional<Promise<QString>> m_continuation;
};
