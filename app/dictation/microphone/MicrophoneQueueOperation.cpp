/*
 * Watches one operation from a thread of Qt's global pool, which stays occupied until the
 * operation settles, is cancelled or times out.
 */
#include "dictation/microphone/MicrophoneQueueOperation.h"

#include <QThreadPool>

namespace kavel::MicrophoneQueueWatch {

namespace {

// How often a running operation looks at its cancellation token.
constexpr std::chrono::milliseconds cancellationPoll(10);

} // namespace

void start(std::chrono::milliseconds timeout, CancellationToken cancellation, std::shared_ptr<std::mutex> lock,
           std::shared_ptr<std::condition_variable> wake, std::function<bool()> settled, std::function<void()> onTimeout,
           std::function<void()> onCancel)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // Captured by value, so the lock, the wake signal and the callbacks outlive the call to start.
    QThreadPool::globalInstance()->start([=] {
        for (;;) {
            // `settled` takes the lock itself.
            if (settled())
                return;
            if (cancellation.isCancelled()) {
                onCancel();
                return;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                onTimeout();
                return;
            }
            std::unique_lock guard(*lock);
            // With 4 ms left it waits 4 ms, not 10. A notification that falls between the check
            // above and this wait costs one such wait at most.
            wake->wait_for(guard, std::min<std::chrono::steady_clock::duration>(cancellationPoll, deadline - std::chrono::steady_clock::now()));
        }
    });
}

} // namespace kavel::MicrophoneQueueWatch
