#pragma once

#include "core/pipeline/TranslationResult.h"

#include <QMetaType>
#include <QString>

// Where the pipeline stands. Equality is the pipeline's own: two completed states are equal when their
// translations are, two failed states when their messages are, the other kinds by kind alone.
class TranslationState {
public:
    enum class Kind { Idle, Recognizing, Translating, Completed, Failed };

    TranslationState() = default;
    static TranslationState idle() { return TranslationState(Kind::Idle); }
    static TranslationState recognizing() { return TranslationState(Kind::Recognizing); }
    static TranslationState translating() { return TranslationState(Kind::Translating); }
    static TranslationState completed(TranslationResult result);
    static TranslationState failed(QString message);

    Kind kind() const { return m_kind; }
    bool isIdle() const { return m_kind == Kind::Idle; }
    bool isCompleted() const { return m_kind == Kind::Completed; }
    bool isFailed() const { return m_kind == Kind::Failed; }
    // Completed, failed or idle: where a listener stops following.
    bool endsRequest() const { return m_kind == Kind::Completed || m_kind == Kind::Failed || m_kind == Kind::Idle; }

    const TranslationResult &result() const { return m_result; } // meaningful when completed
    const QString &message() const { return m_message; }         // meaningful when failed

    bool operator==(const TranslationState &other) const;

    QString debugName() const;

private:
    explicit TranslationState(Kind kind) : m_kind(kind) {}
    Kind m_kind = Kind::Idle;
    TranslationResult m_result;
    QString m_message;
};

Q_DECLARE_METATYPE(TranslationState)
