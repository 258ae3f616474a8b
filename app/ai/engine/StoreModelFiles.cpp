#include "ai/engine/StoreModelFiles.h"

#include "ai/engine/FutureResults.h"

namespace kavel {

// Readiness and the byte count read a marker and a few file sizes: cheap enough to answer at once.
QFuture<bool> StoreModelFiles::isReady(const ModelDescriptor& model)
{
    return finishedFuture(m_store.isReady(model));
}

QFuture<std::uint64_t> StoreModelFiles::localBytes(const ModelDescriptor& model)
{
    return finishedFuture(m_store.localBytes(model));
}

QFuture<void> StoreModelFiles::download(const ModelDescriptor& model, Progress progress,
                                        const CancellationToken& cancellation)
{
    return m_store.download(
        model, [progress = std::move(progress)](const DownloadUpdate& update) { progress(update.fraction()); },
        cancellation);
}

QFuture<void> StoreModelFiles::verifyAll(const ModelDescriptor& model, const CancellationToken& cancellation)
{
    return m_store.verifyAll(model, cancellation);
}

QFuture<void> StoreModelFiles::remove(const ModelDescriptor& model)
{
    QPromise<void> promise;
    promise.start();
    settle(promise, [&] { m_store.remove(model); });
    return promise.future();
}

QUrl StoreModelFiles::directory(const ModelDescriptor& model) const
{
    return QUrl::fromLocalFile(m_store.directory(model));
}

} // namespace kavel
