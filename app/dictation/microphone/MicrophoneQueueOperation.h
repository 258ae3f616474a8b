#pragma once

#include "foundation/core/CancellationToken.h"
#include "speech/SpeechError.h"

#include <QFuture>
#include <QPromise>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>

namespace kavel {

// Hands the work to a serial queue; the microphone's queues are SerialQueue-like executors.
using MicrophoneQueue = std::function<void(std::function<void()>)>;

namespace MicrophoneQueueWatch {
// Off the caller's thread: calls `onCancel` when `cancellation` is cancelled, or `onTimeout` once
// `timeout` has passed, whichever comes first, unless `settled` turns true before (it is asked
// whenever `wake` is notified, and every few milliseconds).
void start(std::chrono::milliseconds timeout, CancellationToken cancellation, std::shared_ptr<std::mutex> lock,
           std::shared_ptr<std::condition_variable> wake, std::function<bool()> settled, std::function<void()> onTimeout,
           std::function<void()> onCancel);
} // namespace MicrophoneQueueWatch

// Blocking platform work on a serial queue as one call with a time-out and cancellation: the
// future finishes with whichever comes first, the work's result (or its error), the time-out
// (SpeechError with the given text) or the cancellation (SpeechCancelled). The work itself is never
// interrupted: work that loses the race runs to its end and its result is dropped, and work whose
// turn comes after the race was decided does not run at all. Because the queue is serial, whatever
// the caller queues after a lost race runs after the late work.
template <typename T>
class MicrophoneQueueOperation {
public:
    static QFuture<T> run(const MicrophoneQueue& queue, std::chrono::milliseconds timeout, const QString& timeoutMessage,
                          std::function<T()> work, const CancellationToken& cancellation)
    {
        auto operation = std::shared_ptr<MicrophoneQueueOperation>(new MicrophoneQueueOperation);
        QFuture<T> future = operation->m_promise.future();
        operation->m_promise.start();
        if (cancellation.isCancelled()) {
            // Decided before anything was queued: no work, no timer.
            operation->fail(std::make_exception_ptr(SpeechCancelled()));
            return future;
        }
        queue([operation, work = std::move(work)] {
            if (operation->isSettled())
                return;
            try {
                if constexpr (std::is_void_v<T>) {
                    work();
                    operation->complete([](QPromise<T>&) {});
                } else {
                    T value = work();
                    operation->complete([&value](QPromise<T>& promise) { promise.addResult(std::move(value)); });
                }
            } catch (...) {
                operation->fail(std::current_exception());
            }
        });
        MicrophoneQueueWatch::start(
            timeout, cancellation, operation->m_lock, operation->m_wake, [operation] { return operation->isSettled(); },
            [operation, timeoutMessage] { operation->fail(std::make_exception_ptr(SpeechError::message(timeoutMessage))); },
            [operation] { operation->fail(std::make_exception_ptr(SpeechCancelled())); });
        return future;
    }

private:
    MicrophoneQueueOperation() = default;

    bool isSettled() const
    {
        const std::lock_guard guard(*m_lock);
        return m_settled;
    }

    // Only the first completion reaches the future; it is delivered outside the lock.
    template <typename Deliver>
    void complete(Deliver deliver)
    {
        {
            const std::lock_guard guard(*m_lock);
            if (m_settled)
                return;
            m_settled = true;
        }
        m_wake->notify_all();
        deliver(m_promise);
        m_promise.finish();
    }

    void fail(std::exception_ptr error)
    {
        complete([&error](QPromise<T>& promise) { promise.setException(error); });
    }

    std::shared_ptr<std::mutex> m_lock = std::make_shared<std::mutex>();
    std::shared_ptr<std::condition_variable> m_wake = std::make_shared<std::condition_variable>();
    bool m_settled = false;
    QPromise<T> m_promise;
};

} // namespace kavel
