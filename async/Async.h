#pragma once

#include "async/Result.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace async_detail {

template <typename T>
struct AsyncState {
    std::mutex mutex;
    std::optional<Result<T>> result;
    QPointer<QObject> context;
    bool hasContext = false;
    std::function<void(Result<T>)> callback;
    bool delivered = false;

    // Called with the mutex held; hands the result to the context's thread, queued.
    void deliverLocked()
    {
        if (delivered || !result || !callback)
            return;
        delivered = true;
        QObject *target = context.data();
        if (!target)
            return; // the context died: the result is dropped
        auto cb = std::move(callback);
        auto value = std::move(*result);
        QMetaObject::invokeMethod(
            target, [cb = std::move(cb), value = std::move(value)]() mutable { cb(std::move(value)); },
            Qt::QueuedConnection);
    }
};

} // namespace async_detail

template <typename T>
class Promise;

// One asynchronous value. Its single continuation is delivered queued on the thread of a context object, and
// dropped when that object is gone before delivery.
template <typename T>
class Async {
public:
    Async() = default;

    static Async resolved(T value)
    {
        Promise<T> p;
        p.resolve(std::move(value));
        return p.future();
    }
    static Async rejected(Error error)
    {
        Promise<T> p;
        p.reject(std::move(error));
        return p.future();
    }

    bool isValid() const { return bool(m_state); }

    // Sets the one continuation. Always delivered on a later turn of the context's event loop.
    void then(QObject *context, std::function<void(Result<T>)> callback) const
    {
        Q_ASSERT(m_state && context);
        std::lock_guard lock(m_state->mutex);
        m_state->context = context;
        m_state->hasContext = true;
        m_state->callback = std::move(callback);
        m_state->deliverLocked();
    }

private:
    friend class Promise<T>;
    explicit Async(std::shared_ptr<async_detail::AsyncState<T>> state) : m_state(std::move(state)) {}
    std::shared_ptr<async_detail::AsyncState<T>> m_state;
};

// The completing side of an Async. One-shot: the first completion wins, from any thread; later ones are ignored.
template <typename T>
class Promise {
public:
    Promise() : m_state(std::make_shared<async_detail::AsyncState<T>>()) {}

    Async<T> future() const { return Async<T>(m_state); }

    bool complete(Result<T> result) const
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->result)
            return false;
        m_state->result.emplace(std::move(result));
        m_state->deliverLocked();
        return true;
    }
    bool resolve(T value) const { return complete(Result<T>(std::move(value))); }
    bool reject(Error error) const { return complete(Result<T>(std::move(error))); }

    bool isCompleted() const
    {
        std::lock_guard lock(m_state->mutex);
        return m_state->result.has_value();
    }

private:
    std::shared_ptr<async_detail::AsyncState<T>> m_state;
};
