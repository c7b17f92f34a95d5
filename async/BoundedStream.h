#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace stream_detail {

template <typename T>
struct StreamState {
    explicit StreamState(int capacity) : capacity(capacity) {}

    std::mutex mutex;
    const int capacity;
    std::deque<T> buffer; // unread elements, newest `capacity` kept
    bool finished = false;
    bool finishDelivered = false;

    bool listening = false;
    QPointer<QObject> context;
    std::function<bool(const T &)> onElement;
    std::function<void()> onFinished;
    bool drainScheduled = false;

    void scheduleDrainLocked(const std::shared_ptr<StreamState> &self)
    {
        if (!listening || drainScheduled || !context)
            return;
        if (buffer.empty() && !(finished && !finishDelivered))
            return;
        drainScheduled = true;
        std::weak_ptr<StreamState> weak = self;
        QMetaObject::invokeMethod(
            context.data(),
            [weak]() {
                if (auto s = weak.lock())
                    s->drain();
            },
            Qt::QueuedConnection);
    }

    // Hands buffered elements to the listener in order, on the context's thread, until it stops.
    void drain()
    {
        for (;;) {
            std::unique_lock lock(mutex);
            drainScheduled = false;
            if (!listening)
                return;
            if (!buffer.empty()) {
                T element = std::move(buffer.front());
                buffer.pop_front();
                auto callback = onElement; // copy: the listener may stop or re-listen from inside
                lock.unlock();
                const bool keepGoing = callback ? callback(element) : true;
                if (!keepGoing) {
                    std::lock_guard relock(mutex);
                    listening = false;
                    onElement = nullptr;
                    onFinished = nullptr;
                    return;
                }
                continue;
            }
            if (finished && !finishDelivered) {
                finishDelivered = true;
                listening = false;
                auto done = std::move(onFinished);
                onElement = nullptr;
                onFinished = nullptr;
                lock.unlock();
                if (done)
                    done();
            }
            return;
        }
    }
};

} // namespace stream_detail

// A one-listener stream of values that keeps the newest N unread elements (older ones are dropped) and delivers
// them queued and in order on the listener's context thread. The producer holds a Continuation.
template <typename T>
class BoundedStream {
public:
    static constexpr int kDefaultCapacity = 10;

    // The producing side. Copies refer to the same stream; equality is identity.
    class Continuation {
    public:
        Continuation() = default;
        bool isNull() const { return !m_state; }
        bool operator==(const Continuation &other) const { return m_state == other.m_state; }

        // Buffers one element; ignored after finish().
        void yield(T element) const
        {
            if (!m_state)
                return;
            std::lock_guard lock(m_state->mutex);
            if (m_state->finished)
                return;
            m_state->buffer.push_back(std::move(element));
            while (int(m_state->buffer.size()) > m_state->capacity)
                m_state->buffer.pop_front();
            m_state->scheduleDrainLocked(m_state);
        }

        // Ends the stream: the listener receives what is buffered, then its finish callback.
        void finish() const
        {
            if (!m_state)
                return;
            std::lock_guard lock(m_state->mutex);
            if (m_state->finished)
                return;
            m_state->finished = true;
            m_state->scheduleDrainLocked(m_state);
        }

        bool isFinished() const
        {
            if (!m_state)
                return true;
            std::lock_guard lock(m_state->mutex);
            return m_state->finished;
        }

    private:
        friend class BoundedStream;
        explicit Continuation(std::shared_ptr<stream_detail::StreamState<T>> state) : m_state(std::move(state)) {}
        std::shared_ptr<stream_detail::StreamState<T>> m_state;
    };

    explicit BoundedStream(int capacity = kDefaultCapacity)
        : m_state(std::make_shared<stream_detail::StreamState<T>>(capacity))
    {
    }

    Continuation continuation() const { return Continuation(m_state); }

    // Starts listening. `onElement` returns false to stop; elements that arrive later stay buffered.
    // `onFinished` runs once, after the last buffered element, when the producer finished the stream.
    void listen(QObject *context, std::function<bool(const T &)> onElement, std::function<void()> onFinished = {}) const
    {
        std::lock_guard lock(m_state->mutex);
        m_state->context = context;
        m_state->onElement = std::move(onElement);
        m_state->onFinished = std::move(onFinished);
        m_state->listening = true;
        m_state->scheduleDrainLocked(m_state);
    }

    void stop() const
    {
        std::lock_guard lock(m_state->mutex);
        m_state->listening = false;
        m_state->onElement = nullptr;
        m_state->onFinished = nullptr;
    }

    int bufferedCount() const
    {
        std::lock_guard lock(m_state->mutex);
        return int(m_state->buffer.size());
    }

private:
    std::shared_ptr<stream_detail::StreamState<T>> m_state;
};
