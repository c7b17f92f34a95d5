/*
 * Checks how results, cancellations and stream elements travel from a producer to a listener,
 * using real threads and a real event loop. The delivery tests share one path: a callback is
 * attached with a QObject as its context, the producer resolves or yields, and the callback runs
 * only once processEvents or waitFor turns the loop. Expectations placed before that turn show
 * that nothing is delivered inline. The context also bounds the listener's life, since its death
 * drops whatever has not arrived.
 */
#include "TestSupport.h"
#include "async/Async.h"
#include "async/BoundedStream.h"
#include "async/TaskHandle.h"

#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using testsupport::processEvents;
using testsupport::waitFor;

TEST(Async, FirstCompletionWinsAcrossThreads)
{
    // A race may stay hidden in one run, so the eight threads compete for a fresh promise twenty
    // times.
    for (int round = 0; round < 20; ++round) {
        Promise<int> promise;
        std::atomic<int> winners{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&, i] {
                // resolve and reject both report whether they settled the promise. Odd threads
                // resolve and even ones reject, so a value and an error also compete with each
                // other.
                if (i % 2 ? promise.resolve(i) : promise.reject(PlatformError("test", "lost")))
                    ++winners;
            });
        for (auto &t : threads)
            t.join();
        EXPECT_EQ(winners.load(), 1);

        // The callback is attached only after the promise was settled, and the seven losing calls
        // must not cause deliveries of their own.
        QObject context;
        int deliveries = 0;
        promise.future().then(&context, [&](Result<int>) { ++deliveries; });
        processEvents();
        EXPECT_EQ(deliveries, 1);
    }
}

TEST(Async, DeliversQueuedOnTheContextThreadNeverInline)
{
    QObject context;
    bool delivered = false;
    Qt::HANDLE deliveredOn = nullptr;
    Async<QString> done = Async<QString>::resolved(QStringLiteral("x"));
    done.then(&context, [&](Result<QString> r) {
        delivered = r.ok() && r.value() == QLatin1String("x");
        deliveredOn = QThread::currentThreadId();
    });
    EXPECT_FALSE(delivered) << "a completed Async must still deliver on a later turn";

    Promise<QString> fromWorker;
    bool second = false;
    fromWorker.future().then(&context, [&](Result<QString>) { second = true; });
    // Joining first means the worker is gone before the loop turns, so its result has to wait in
    // the queue of the context's thread.
    std::thread([&] { fromWorker.resolve(QStringLiteral("y")); }).join();
    ASSERT_TRUE(waitFor([&] { return delivered && second; }));
    EXPECT_EQ(deliveredOn, QThread::currentThreadId());
}

TEST(Async, DropsTheResultWhenTheContextDied)
{
    Promise<int> promise;
    bool called = false;
    {
        auto *context = new QObject;
        promise.future().then(context, [&](Result<int>) { called = true; });
        promise.resolve(1); // queued to the context...
        delete context;     // ...which dies before the event loop runs
    }
    processEvents();
    EXPECT_FALSE(called);

    Promise<int> later;
    {
        // The reverse order of the block above: here the context is already dead when the promise
        // is resolved, so there is no receiver to queue to.
        QObject context;
        later.future().then(&context, [&](Result<int>) { called = true; });
    }
    later.resolve(2);
    processEvents();
    EXPECT_FALSE(called);
}

TEST(Async, CancellationIsItsOwnKind)
{
    Error cancelled = CancellationError();
    Error network = PlatformError("network", "Operation canceled");
    EXPECT_TRUE(cancelled.isCancellation());
    EXPECT_FALSE(network.isCancellation()) << "a network layer's own cancel is not the task's";
    EXPECT_EQ(network.localizedDescription(), "Operation canceled");

    TaskHandle task = TaskHandle::create();
    EXPECT_TRUE(task.checkCancellation().isNull());
    // Copies share one cancellation state, so cancelling the copy is seen through the original.
    // Equality follows that shared state: two created handles differ, while two default ones are
    // equal.
    TaskHandle copy = task;
    copy.cancel();
    EXPECT_TRUE(task.isCancelled());
    EXPECT_TRUE(task.checkCancellation().isCancellation());
    EXPECT_TRUE(task == copy);
    EXPECT_FALSE(task == TaskHandle::create());
    EXPECT_TRUE(TaskHandle() == TaskHandle());
}

TEST(BoundedStream, KeepsTheNewestTenWhileNobodyListens)
{
    BoundedStream<int> stream;
    auto producer = stream.continuation();
    QObject context;
    std::vector<int> seen;
    stream.listen(&context, [&](const int &v) {
        seen.push_back(v);
        return v != 0; // stops at the first 0
    });
    producer.yield(7);
    producer.yield(0);
    processEvents();
    EXPECT_EQ(seen, (std::vector<int>{7, 0}));

    for (int i = 1; i <= 11; ++i) // the listener stopped: these stay buffered, the oldest dropped
        producer.yield(i);
    EXPECT_EQ(stream.bufferedCount(), 10);
    processEvents();
    EXPECT_EQ(seen.size(), 2u);

    seen.clear();
    stream.listen(&context, [&](const int &v) {
        seen.push_back(v);
        return true;
    });
    processEvents();
    // Eleven yields met a limit of ten, so 1 was dropped, and the new listener receives 2 to 11 in
    // the order they were produced.
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

TEST(BoundedStream, FinishComesAfterBufferedElementsInOrder)
{
    BoundedStream<QString> stream;
    auto producer = stream.continuation();
    producer.yield(QStringLiteral("a"));
    producer.yield(QStringLiteral("b"));
    producer.finish();
    producer.yield(QStringLiteral("ignored"));

    QObject context;
    QStringList events;
    stream.listen(
        &context,
        [&](const QString &v) {
            events << v;
            return true;
        },
        [&] { events << QStringLiteral("finished"); });
    EXPECT_TRUE(events.isEmpty()) << "delivery is queued";
    processEvents();
    EXPECT_EQ(events, (QStringList{"a", "b", "finished"}));
    // A further turn of the loop shows that the finish callback does not run a second time.
    processEvents();
    EXPECT_EQ(events.size(), 3);
}
