#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QUuid>

#include <optional>

// One entry of the translation history: a finished attempt, successful or failed. Its fields are given when the
// entry is made and never change. Two records are equal when they are the same stored entry (the same `id`),
// not when their fields match.
struct TranslationRecord {
    QUuid id;
    QDateTime timestamp;                       // when the outcome was recorded (UTC, millisecond precision)
    QString sourceText;                        // empty for a failure without text
    std::optional<QString> translatedText;     // none marks a failure
    std::optional<QString> errorMessage;       // the message the user saw; none for a success
    std::optional<QString> sourceLanguageCode; // none when detected, and for every failure
    QString targetLanguageCode;

    bool isFailure() const { return !translatedText.has_value(); }

    bool operator==(const TranslationRecord &other) const { return id == other.id; }
};

inline size_t qHash(const TranslationRecord &record, size_t seed = 0)
{
    return qHash(record.id, seed);
}

Q_DECLARE_METATYPE(TranslationRecord)
