#pragma once

#include <QString>

#include <memory>
#include <type_traits>

// The base of every error kind of the program. Descriptions are built when asked, so an error that was raised
// in one interface language describes itself in the language current at the moment it is shown.
class ErrorBase {
public:
    virtual ~ErrorBase() = default;
    virtual QString localizedDescription() const = 0;
    // A stable, English, non-localized text for logs ("TranslationError.apiKeyMissing").
    virtual QString debugDescription() const { return localizedDescription(); }
};

// A cheap, copyable value over a shared, immutable error object.
class Error {
public:
    Error() = default;

    template <typename E, typename = std::enable_if_t<std::is_base_of_v<ErrorBase, std::decay_t<E>>>>
    Error(E &&error) // NOLINT: implicit, so that `return SomeError(...)` reads naturally
        : m_error(std::make_shared<std::decay_t<E>>(std::forward<E>(error)))
    {
    }

    bool isNull() const { return !m_error; }
    QString localizedDescription() const;
    QString debugDescription() const;

    // The error as one kind, or nullptr when it is of another kind.
    template <typename E>
    const E *as() const
    {
        return dynamic_cast<const E *>(m_error.get());
    }
    template <typename E>
    bool is() const
    {
        return as<E>() != nullptr;
    }

    // True exactly for the task-cancellation error (never for a network layer's own "cancelled").
    bool isCancellation() const;

private:
    std::shared_ptr<const ErrorBase> m_error;
};

// Raised by a checkpoint of a cancelled task. Nothing shows it: a cancelled request ends idle.
class CancellationError final : public ErrorBase {
public:
    QString localizedDescription() const override;
    QString debugDescription() const override;
};

// An error of a platform part (network transport, file system, recognition engine) carried with its own text.
class PlatformError final : public ErrorBase {
public:
    PlatformError(QString domain, QString text, int code = 0);
    QString localizedDescription() const override { return m_text; }
    QString debugDescription() const override;
    const QString &domain() const { return m_domain; }
    int code() const { return m_code; }

private:
    QString m_domain;
    QString m_text;
    int m_code = 0;
};
