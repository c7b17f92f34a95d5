#pragma once

#include "async/Error.h"

#include <utility>
#include <variant>

// The outcome of an asynchronous operation: a value or an error.
template <typename T>
class Result {
public:
    Result(T value) : m_data(std::in_place_index<0>, std::move(value)) {} // NOLINT: implicit by design
    Result(Error error) : m_data(std::in_place_index<1>, std::move(error)) {} // NOLINT
    template <typename E, typename = std::enable_if_t<std::is_base_of_v<ErrorBase, std::decay_t<E>>>>
    Result(E &&error) : m_data(std::in_place_index<1>, Error(std::forward<E>(error))) {} // NOLINT

    bool ok() const { return m_data.index() == 0; }
    explicit operator bool() const { return ok(); }
    const T &value() const & { return std::get<0>(m_data); }
    T &&value() && { return std::get<0>(std::move(m_data)); }
    const Error &error() const { return std::get<1>(m_data); }

private:
    std::variant<T, Error> m_data;
};

// The value of an operation that completes with nothing.
struct Done {
    bool operator==(const Done &) const = default;
};
