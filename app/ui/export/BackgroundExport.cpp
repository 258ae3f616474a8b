/*
 * Carries the outcome of work on a pool thread back to the caller's thread, as an exception_ptr
 * passed through a future to its watcher.
 */
#include "ui/export/BackgroundExport.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace kavel {

void runExportWork(QObject& context, std::function<void()> work, std::function<void(std::exception_ptr)> finished)
{
    auto* watcher = new QFutureWatcher<std::exception_ptr>(&context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, finished = std::move(finished)] {
        const std::exception_ptr failure = watcher->result();
        watcher->deleteLater();
        finished(failure);
    });
    // Set only after the connection is made, so that work ending at once cannot finish unheard.
    watcher->setFuture(QtConcurrent::run([work = std::move(work)]() -> std::exception_ptr {
        try {
            work();
        } catch (...) {
            return std::current_exception();
        }
        return nullptr;
    }));
}

} // namespace kavel
