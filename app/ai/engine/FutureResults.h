#pragma once

#include "text-ai/TextAIError.h"

#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QPointer>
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

// Finishes `promise` with what `produce` returns, or with what it throws.
template <typename T, typename Produce>
void settle(QPromise<T>& promise, Produce&& produce)
{
    try {
        if constexpr (std::is_void_v<T>)
            produce();
        else
            promise.addResult(produce());
    } catch (...) {
        promise.setException(std::current_exception());
    }
    promise.finish();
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

// Calls `next(future)` on `context`'s thread once `future` has finished, however it ended (also
// cancelled); exactly once, unless `context` is gone by then.
template <typename T, typename Next>
void whenDone(const QFuture<T>& future, QObject* context, Next next)
{
    // Qt takes a continuation's context to outlive the future and stops on one that is gone; a
    // view may close while its question is still open. On the application's thread the
    // continuation runs on the application object and asks whether the context is still there.
    QObject* const application = QCoreApplication::instance();
    QObject* const runner =
        application && context->thread() == application->thread() ? application : context;
    const QPointer<QObject> alive(context);
    auto shared = std::make_shared<Next>(std::move(next));
    const auto call = [shared, alive](const QFuture<T>& done) {
        if (alive)
            (*shared)(done);
    };
    QFuture<T>(future)
        .then(runner, [call](QFuture<T> done) { call(done); })
        .onCanceled(runner, [call, future] { call(future); });
}

} // namespace kavel
