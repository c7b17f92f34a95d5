/*
 * Holds one of two failure kinds, chosen through the static factories because the constructor is
 * private; both descriptions are derived from that kind when asked.
 */
#pragma once

#include "async/Error.h"

// Failures of font downloads. Their descriptions are English only.
class FontError final : public ErrorBase {
public:
    enum class Kind { InvalidURL, DownloadFailed };

    static FontError invalidURL() { return FontError(Kind::InvalidURL); }
    static FontError downloadFailed() { return FontError(Kind::DownloadFailed); }

    Kind kind() const { return m_kind; }
    QString localizedDescription() const override;
    QString debugDescription() const override;

private:
    explicit FontError(Kind kind) : m_kind(kind) {}
    Kind m_kind;
};
