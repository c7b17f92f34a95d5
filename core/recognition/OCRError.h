/*
 * An error value that pairs a kind with a detail text. The constructor is private, so instances
 * start from the two factories, which keep the detail empty when no text was found.
 */
#pragma once

#include "async/Error.h"

// Failures of text recognition.
class OCRError final : public ErrorBase {
public:
    enum class Kind { RecognitionFailed, NoTextFound };

    static OCRError recognitionFailed(const QString &detail);
    static OCRError noTextFound();

    Kind kind() const { return m_kind; }
    const QString &detail() const { return m_detail; }

    QString localizedDescription() const override;
    QString debugDescription() const override;

    static QString noTextFoundMessage(); // in the current interface language

private:
    OCRError(Kind kind, QString detail) : m_kind(kind), m_detail(std::move(detail)) {}
    Kind m_kind;
    QString m_detail;
};
