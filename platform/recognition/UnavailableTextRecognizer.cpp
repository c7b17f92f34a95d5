/*
 * Answers each request at once with an already rejected Async that carries the stored reason; the
 * image is ignored.
 */
#include "platform/recognition/UnavailableTextRecognizer.h"

UnavailableTextRecognizer::UnavailableTextRecognizer(QString reason) : m_reason(std::move(reason)) {}

Async<RecognizedText> UnavailableTextRecognizer::recognize(const QImage &)
{
    return Async<RecognizedText>::rejected(PlatformError(QStringLiteral("tesseract"), m_reason));
}
