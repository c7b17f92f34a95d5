/*
 * Turns the kind of a capture failure into text: a bilingual message for people and a fixed
 * identifier for debugging.
 */
#include "core/capture/CaptureError.h"

#include "core/settings/UiLanguage.h"

QString CaptureError::localizedDescription() const
{
    switch (m_kind) {
    case Kind::NoDisplayFound:
        return localized(QStringLiteral("No display found."), QStringLiteral("디스플레이를 찾을 수 없습니다."));
    case Kind::CropFailed:
        // Leaves the switch, so the crop message also serves as the fallback return.
        break;
    }
    return localized(QStringLiteral("Image crop failed."), QStringLiteral("이미지 크롭에 실패했습니다."));
}

QString CaptureError::debugDescription() const
{
    return m_kind == Kind::NoDisplayFound ? QStringLiteral("CaptureError.noDisplayFound")
                                          : QStringLiteral("CaptureError.cropFailed");
}
