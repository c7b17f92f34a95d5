#pragma once

#include "async/Error.h"

// Failures of screen capture that are the program's own (the display system's errors pass through unchanged).
class CaptureError final : public ErrorBase {
public:
    enum class Kind { NoDisplayFound, CropFailed };

    explicit CaptureError(Kind kind) : m_kind(kind) {}
    static CaptureError noDisplayFound() { return CaptureError(Kind::NoDisplayFound); }
    static CaptureError cropFailed() { return CaptureError(Kind::CropFailed); }

    Kind kind() const { return m_kind; }
    bool operator==(const CaptureError &other) const { return m_kind == other.m_kind; }

    // In the interface language in force when asked.
    QString localizedDescription() const override;
    QString debugDescription() const override;

private:
    Kind m_kind;
};
