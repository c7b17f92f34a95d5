#pragma once

#include "async/Error.h"

#include <cstdint>

// A failed write of the API-key store, with the status of the failed Secret Service call. English only: nothing
// in the program shows it.
class KeychainError final : public ErrorBase {
public:
    enum class Kind { SaveFailed, DeleteFailed };

    static KeychainError saveFailed(std::int32_t status);
    static KeychainError deleteFailed(std::int32_t status);

    Kind kind() const { return m_kind; }
    std::int32_t status() const { return m_status; }

    QString localizedDescription() const override;
    QString debugDescription() const override;

private:
    KeychainError(Kind kind, std::int32_t status) : m_kind(kind), m_status(status) {}
    Kind m_kind;
    std::int32_t m_status;
};
