#pragma once

#include "foundation/core/FutureFollowUps.h"
#include "text-ai/TextAIError.h"

#include <QFuture>
#include <QPromise>

#include <exception>
#include <utility>

namespace kavel {

// Futures that are finished already, with a value or with an error: for answers that need no
// waiting (a refused request, a byte count).
template <typename T>
QFuture<T> finishedFuture(T value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

inline QFuture<void> finishedFuture()
{
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

template <typename T, typename Error>
QFuture<T> failedFuture(const Error& error)
{
    QPromise<T> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(error));
    promise.finish();
    return promise.future();
}

// The error a finished future ended with: what it threw, TextAICancelled for one cancelled
// without an error, null for a success.
template <typename T>
std::exception_ptr failureOf(const QFuture<T>& future)
{
    try {
        QFuture<T>(future).waitForFinished();
    } catch (...) {
        return std::current_exception();
    }
    return future.isCanceled() ? std::make_exception_ptr(TextAICancelled()) : nullptr;
}

} // namespace kavel
