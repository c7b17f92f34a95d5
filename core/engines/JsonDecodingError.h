#pragma once

#include "async/Error.h"

// An answer whose JSON could not be read: not JSON at all, or (for strict decoding) a member missing or of
// the wrong type. English only, like every fixed detail of the engines.
class JsonDecodingError final : public ErrorBase {
public:
    // `reason`: what the parser said; `offset`: where.
    static JsonDecodingError notJson(const QString &reason, int offset);
    // `path`: where in the answer ("[0].translations[0].to"); `problem`: "is missing", "is not a string"...
    static JsonDecodingError mismatch(const QString &path, const QString &problem);

    QString localizedDescription() const override { return m_text; }
    QString debugDescription() const override;

private:
    explicit JsonDecodingError(QString text) : m_text(std::move(text)) {}
    QString m_text;
};
