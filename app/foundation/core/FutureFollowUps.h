#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace kavel {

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

// The stand-in for a follow-up's context on the application's thread. Qt takes a continuation's
// context to outlive the future and stops on one that is gone; this one never goes, not even
// with the application object, which an object finishing its work in its destructor may
// outlive. It is made on first use and moved to the application's thread.
inline QObject* applicationThreadRunner(QObject* application)
{
    static QObject* const runner = [application] {
        auto* made = new QObject;
        made->moveToThread(application->thread());
        return made;
    }();
    return runner;
}

// whenDone, and `gone()` in place of `next` where the context went first.
template <typename T, typename Next, typename Gone>
void whenDoneOrGone(const QFuture<T>& future, QObject* context, Next next, Gone gone)
{
    // A view may close while its question is still open: on the application's thread the
    // continuation runs on the stand-in and asks whether the context is still there.
    QObject* const application = QCoreApplication::instance();
    QObject* const runner = application && context->thread() == application->thread()
                                ? applicationThreadRunner(application)
                                : context;
    const QPointer<QObject> alive(context);
    auto shared = std::make_shared<std::pair<Next, Gone>>(std::move(next), std::move(gone));
    const auto call = [shared, alive](const QFuture<T>& done) {
        if (alive)
            shared->first(done);
        else
            shared->second();
    };
    QFuture<T>(future)
        .then(runner, [call](QFuture<T> done) { call(done); })
        .onCanceled(runner, [call, future] { call(future); });
}

// Calls `next(future)` on `context`'s thread once `future` has finished, however it ended (also
// cancelled); exactly once, unless `context` is gone by then.
template <typename T, typename Next>
void whenDone(const QFuture<T>& future, QObject* context, Next next)
{
    whenDoneOrGone(future, context, std::move(next), [] {});
}

// whenDone for a caller that waits in turn: the returned future finishes with what `next(future)`
// returns or throws. As with Qt's own follow-ups, a future cancelled without an error skips `next`
// and cancels the result; so does a context gone first, where Qt's own would stop.
template <typename T, typename Next>
auto followUp(const QFuture<T>& future, QObject* context, Next next)
    -> QFuture<std::invoke_result_t<Next&, QFuture<T>>>
{
    using Result = std::invoke_result_t<Next&, QFuture<T>>;
    auto promise = std::make_shared<QPromise<Result>>();
    QFuture<Result> result = promise->future();
    promise->start();
    const auto cancel = [promise] {
        promise->future().cancel();
        promise->finish();
    };
    const auto followed = [promise, cancel, next = std::move(next)](QFuture<T> done) mutable {
        bool failed = false;
        try {
            QFuture<T>(done).waitForFinished();
        } catch (...) {
            failed = true;
        }
        if (done.isCanceled() && !failed)
            cancel();
        else
            settle(*promise, [&] { return next(done); });
    };
    whenDoneOrGone(future, context, std::move(followed), cancel);
    return result;
}

} // namespace kavel
