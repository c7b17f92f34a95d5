#pragma once

#include "async/BoundedStream.h"
#include "async/TaskHandle.h"
#include "core/engines/TranslationProvider.h"
#include "core/pipeline/TranslationResult.h"
#include "core/pipeline/TranslationState.h"
#include "core/recognition/OCRProvider.h"
#include "core/settings/Language.h"

#include <QImage>
#include <QObject>

#include <optional>

// The pipeline: an image through recognition (and optionally the normaliser) and the engine, or a text through
// the engine alone. Publishes its progress as `state`, followed by one listener at a time through a stream.
// Only the latest request may publish; a cancelled request publishes nothing but idle.
class TranslationCoordinator : public QObject {
    Q_OBJECT
    Q_PROPERTY(TranslationState state READ state WRITE setState NOTIFY stateChanged)

public:
    using State = TranslationState;
    using StateStream = BoundedStream<TranslationState>;

    TranslationCoordinator(OCRProviderPtr ocrProvider, TranslationProviderPtr translationProvider,
                           Language targetLanguage, QObject *parent = nullptr);

    const State &state() const { return m_state; }
    // Stores the state; notifies and yields to the listener only when it differs from the stored one.
    void setState(const State &state);

    const StateStream::Continuation &stateContinuation() const { return m_stateContinuation; }
    // Makes `continuation` the one listener: finishes the previous one, then yields the current state to it.
    void attachStateContinuation(const StateStream::Continuation &continuation);

    const TaskHandle &currentTask() const { return m_currentTask; }
    void setCurrentTask(const TaskHandle &task);

    const OCRProviderPtr &ocrProvider() const { return m_ocrProvider; }

    const TranslationProviderPtr &translationProvider() const { return m_translationProvider; }
    void setTranslationProvider(TranslationProviderPtr provider); // notifies at every write

    const std::optional<Language> &sourceLanguage() const { return m_sourceLanguage; }
    void setSourceLanguage(const std::optional<Language> &language);
    const Language &targetLanguage() const { return m_targetLanguage; }
    void setTargetLanguage(const Language &language);

    // Both return at once; the work starts on the next turn of the event loop.
    void translateImage(const QImage &image, bool preprocess);
    void translateText(const QString &text);

    static QString noTextSelectedMessage();

Q_SIGNALS:
    void stateChanged();
    void stateContinuationChanged();
    void currentTaskChanged();
    void translationProviderChanged();
    void sourceLanguageChanged();
    void targetLanguageChanged();

private:
    enum class RequestKind { Image, Text };

    quint64 beginRequest();
    // Publishes a task's state if its request is still the latest; a cancelled task publishes idle instead.
    void publish(quint64 serial, const TaskHandle &task, const State &state);
    bool mayPublish(quint64 serial) const { return serial == m_requestSerial; }
    void fail(RequestKind kind, quint64 serial, const TaskHandle &task, const Error &error);

    void runImageTask(quint64 serial, TaskHandle task, QImage image, bool preprocess);
    void runTextTask(quint64 serial, TaskHandle task, QString text);

    State m_state;
    StateStream::Continuation m_stateContinuation;
    TaskHandle m_currentTask;
    OCRProviderPtr m_ocrProvider;
    TranslationProviderPtr m_translationProvider;
    std::optional<Language> m_sourceLanguage;
    Language m_targetLanguage;
    quint64 m_requestSerial = 0;
};
