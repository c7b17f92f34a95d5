/*
 * Builds the two kinds of state that carry data and compares and names states. Each factory fills
 * just the field that goes with its kind, so the other keeps its empty default.
 */
#include "core/pipeline/TranslationState.h"

TranslationState TranslationState::completed(TranslationResult result)
{
    TranslationState state(Kind::Completed);
    state.m_result = std::move(result);
    return state;
}

TranslationState TranslationState::failed(QString message)
{
    TranslationState state(Kind::Failed);
    state.m_message = std::move(message);
    return state;
}

// The source text, confidence flag and source language of a result take no part: two completed
// states that reached "Hello" from different sources are equal.
bool TranslationState::operator==(const TranslationState &other) const
{
    if (m_kind != other.m_kind)
        return false;
    switch (m_kind) {
    case Kind::Completed:
        return m_result.translatedText == other.m_result.translatedText;
    case Kind::Failed:
        return m_message == other.m_message;
    // Idle, recognizing and translating carry no data, and the kinds are already known to match
    // here.
    default:
        return true;
    }
}

QString TranslationState::debugName() const
{
    switch (m_kind) {
    case Kind::Idle:
        return QStringLiteral("idle");
    case Kind::Recognizing:
        return QStringLiteral("recognizing");
    case Kind::Translating:
        return QStringLiteral("translating");
    case Kind::Completed:
        return QStringLiteral("completed");
    case Kind::Failed:
        return QStringLiteral("failed");
    }
    return QString();
}
