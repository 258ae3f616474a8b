/*
 * Checks how MicrophoneQueueOperation settles the race between queued work, a time-out and a
 * cancellation. Each test hands work to a TestQueue with a single thread and turns the returned
 * future into a short text with outcome(), so that success, time-out, cancellation and the work's
 * own exception compare as strings. Semaphores hold the work at a known point, which makes the
 * order of events certain without sleeping. Tests release held work and drain the queue before
 * they check what ran.
 */
#include "dictation/microphone/MicrophoneQueueOperation.h"

#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QSemaphore>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <atomic>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace std::chrono_literals;

// A serial queue of the test's own: one thread, tasks in order.
class TestQueue {
public:
    TestQueue() { m_pool.setMaxThreadCount(1); }
    ~TestQueue() { m_pool.waitForDone(); }
    MicrophoneQueue queue()
    {
        // The returned function keeps a pointer to this object, so the TestQueue has to outlive
        // every call made through it.
        return [this](std::function<void()> task) { m_pool.start(std::move(task)); };
    }
    void drain() { m_pool.waitForDone(); }

private:
    QThreadPool m_pool;
};

// Waiting on the future rethrows the exception stored in it, and the catch clauses turn that into
// text. The "work: " prefix keeps an exception thrown by the work apart from the operation's own
// errors. A void future has no result to read, hence the compile-time branch.
template <typename T>
QString outcome(QFuture<T> future, T* value = nullptr)
{
    try {
        future.waitForFinished();
        if constexpr (!std::is_void_v<T>) {
            if (value)
                *value = future.result();
        }
        return QStringLiteral("ok");
    } catch (const SpeechError& error) {
        return error.description();
    } catch (const SpeechCancelled&) {
        return QStringLiteral("cancelled");
    } catch (const std::runtime_error& error) {
        return QStringLiteral("work: ") + QString::fromUtf8(error.what());
    }
}

const QString late = QStringLiteral("Das Mikrofon reagiert beim Start nicht rechtzeitig.");

TEST(MicrophoneQueueOperation, TheFirstOfWorkErrorAndTimeOutDecides)
{
    TestQueue serial;
    int value = 0;
    EXPECT_EQ(outcome(MicrophoneQueueOperation<int>::run(serial.queue(), 100ms, late, [] { return 7; }, {}), &value),
              QStringLiteral("ok"));
    EXPECT_EQ(value, 7);
    EXPECT_EQ(outcome(MicrophoneQueueOperation<void>::run(
                  serial.queue(), 5s, late, [] { throw std::runtime_error("device busy"); }, {})),
              QStringLiteral("work: device busy"));

    // Work that blocks past the time-out: the caller hears the time-out, the work still ends.
    QSemaphore release;
    std::atomic<bool> finished = false;
    QElapsedTimer clock;
    clock.start();
    QFuture<int> blocked = MicrophoneQueueOperation<int>::run(serial.queue(), 150ms, late, [&] {
        release.acquire();
        finished = true;
        return 1;
    }, {});
    EXPECT_EQ(outcome(blocked), late);
    // The lower bound leaves 10 ms of tolerance below the 150 ms time-out.
    EXPECT_GE(clock.elapsed(), 140);
    EXPECT_LT(clock.elapsed(), 3000);
    release.release();
    // The work refers to locals of this test, so it must have ended before they go out of scope.
    serial.drain();
    EXPECT_TRUE(finished);
    // The work has returned 1 by now, but the future keeps its first outcome.
    EXPECT_EQ(outcome(blocked), late);
}

TEST(MicrophoneQueueOperation, CancellationEndsTheWaitButNeverTheWork)
{
    TestQueue serial;
    // Cancelled before the call: the work never runs.
    std::atomic<int> runs = 0;
    CancellationToken before;
    before.cancel();
    EXPECT_EQ(outcome(MicrophoneQueueOperation<void>::run(serial.queue(), 5s, late, [&] { ++runs; }, before)),
              QStringLiteral("cancelled"));

    // Cancelled while the work runs: the caller is free at once, the work goes on to its end.
    QSemaphore started;
    QSemaphore release;
    CancellationToken during;
    QFuture<void> running = MicrophoneQueueOperation<void>::run(serial.queue(), 5s, late, [&] {
        started.release();
        release.acquire();
        ++runs;
    }, during);
    // Cancelling before the work has begun would test the queued case instead of the running one.
    ASSERT_TRUE(started.tryAcquire(1, 5000));
    during.cancel();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(outcome(running), QStringLiteral("cancelled"));
    EXPECT_LT(clock.elapsed(), 2000);
    // Covers both operations: the one cancelled beforehand did not run, and the running one is
    // still held before its increment.
    EXPECT_EQ(runs, 0);
    release.release();
    serial.drain();
    EXPECT_EQ(runs, 1);
}

TEST(MicrophoneQueueOperation, WorkWhoseRaceWasLostWhileQueuedDoesNotRun)
{
    TestQueue serial;
    QSemaphore release;
    // Occupies the only thread, so the second operation stays queued until its own 100 ms are
    // over.
    QFuture<void> first = MicrophoneQueueOperation<void>::run(serial.queue(), 100ms, late, [&] { release.acquire(); }, {});
    std::atomic<bool> secondRan = false;
    QFuture<void> second = MicrophoneQueueOperation<void>::run(serial.queue(), 100ms, late, [&] { secondRan = true; }, {});
    EXPECT_EQ(outcome(first), late);
    EXPECT_EQ(outcome(second), late);
    release.release();
    // Only after the queue is empty does an unset flag prove that the second work was skipped and
    // not merely late.
    serial.drain();
    EXPECT_FALSE(secondRan);
    // What is queued afterwards runs after the late work.
    int value = 0;
    EXPECT_EQ(outcome(MicrophoneQueueOperation<int>::run(serial.queue(), 1s, late, [] { return 3; }, {}), &value),
              QStringLiteral("ok"));
    EXPECT_EQ(value, 3);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
