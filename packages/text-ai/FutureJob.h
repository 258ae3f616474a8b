#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <type_traits>

namespace kavel::FutureJob {

// Runs `job` and finishes the promise with its result, or with its exception as it was thrown
// (QtConcurrent would wrap it in QUnhandledException).
template <typename T, typename Job>
void fulfil(QPromise<T>& promise, Job& job)
{
    try {
        if constexpr (std::is_void_v<T>)
            job();
        else
            promise.addResult(job());
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
}

// `job` on a thread of the global pool.
template <typename T, typename Job>
QFuture<T> inPool(Job job)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, job = std::move(job)]() mutable { fulfil(*promise, job); });
    return future;
}

} // namespace kavel::FutureJob
