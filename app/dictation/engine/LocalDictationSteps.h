#pragma once

// How LocalDictation chains its steps: each waits for a future and goes on on the GUI thread.
#include "dictation/engine/LocalDictation.h"
#include "speech/SpeechError.h"

#include <QFuture>
#include <QFutureWatcher>

#include <exception>
#include <memory>
#include <type_traits>

namespace kavel {

namespace dictation_steps {

// What a finished future ended with: its error, SpeechCancelled when it was cancelled without
// one, null for a success.
template <typename T>
std::exception_ptr errorOf(const QFuture<T>& future)
{
    try {
        QFuture<T>(future).waitForFinished();
        if (future.isCanceled())
            return std::make_exception_ptr(SpeechCancelled());
        if constexpr (!std::is_void_v<T>)
            (void)QFuture<T>(future).result();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

} // namespace dictation_steps

// However the future ends, also cancelled, the next step runs once on this object's thread, always
// from the event loop (never inside the call that made the future), and never once the object
// is gone: the watcher goes with it.
template <typename T, typename Next>
void LocalDictation::after(const QFuture<T>& future, Next next)
{
    auto* watcher = new QFutureWatcher<T>(this);
    auto shared = std::make_shared<Next>(std::move(next));
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, shared] {
        watcher->deleteLater();
        const QFuture<T> done = watcher->future();
        (*shared)(dictation_steps::errorOf(done), done);
    });
    watcher->setFuture(future);
}

} // namespace kavel
