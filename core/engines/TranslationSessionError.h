#pragma once

#include "async/Error.h"

// Why an on-device translation session could not translate before reaching Apertium. The bridge turns the
// first into "This language pair is not supported." and the second into the detection-failure message.
class TranslationSessionError final : public ErrorBase {
public:
    enum class Kind { PairNotInstalled, DetectionFailed };

    static TranslationSessionError pairNotInstalled(const QString &source, const QString &target);
    static TranslationSessionError detectionFailed();

    Kind kind() const { return m_kind; }

    QString localizedDescription() const override;
    QString debugDescription() const override;

private:
    TranslationSessionError(Kind kind, QString source, QString target)
        : m_kind(kind), m_source(std::move(source)), m_target(std::move(target))
    {
    }
    Kind m_kind;
    QString m_source;
    QString m_target;
};
