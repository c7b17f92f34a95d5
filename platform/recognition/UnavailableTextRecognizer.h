#pragma once

#include "platform/recognition/TextRecognizer.h"

#include <QString>

// Stands in for a recognizer that could not be made: every request fails with a PlatformError of `reason`.
class UnavailableTextRecognizer final : public TextRecognizer {
public:
    explicit UnavailableTextRecognizer(QString reason);

    Async<RecognizedText> recognize(const QImage &image) override;

    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};
