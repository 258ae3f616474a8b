/*
 * Turns a model descriptor into concrete disk paths and download addresses, then leaves the disk
 * work to a StagedModelFolder that place() builds afresh for each call. Downloading and full
 * verification run as pool jobs, while the readiness check, the byte count and removal run on the
 * caller's thread. The jobs carry copies of what they use, so they do not refer back to the store
 * object that started them.
 */
#include "text-ai/ModelStore.h"

#include "AppInfo.h"
#include "foundation/l10n/AppLocalization.h"
#include "text-ai/FutureJob.h"
#include "text-ai/ModelHTTPDownloader.h"
#include "text-ai/StagedModelFolder.h"

#include <QDir>

namespace kavel {

// An empty downloader or capacity function falls back to the HTTP downloader and the real disk
// query, so neither member is empty afterwards.
ModelStore::ModelStore(QString root, std::shared_ptr<ModelDownloading> downloader, QUrl hub, Capacity capacity)
    : m_root(std::move(root))
    , m_downloader(downloader ? std::move(downloader) : std::make_shared<ModelHTTPDownloader>())
    , m_hub(std::move(hub))
    , m_capacity(capacity ? std::move(capacity) : &ModelStore::availableCapacity)
{
}

QString ModelStore::defaultRoot(const QString& applicationSupport)
{
    return QDir(applicationSupport).filePath(QStringLiteral("TextModels"));
}

QUrl ModelStore::defaultHub()
{
    // An environment variable that is set but empty counts as unset.
    const QByteArray hub = qgetenv("KAVELWORKLOG_MODEL_HUB");
    return QUrl(hub.isEmpty() ? AppInfo::modelHub() : QString::fromUtf8(hub));
}

std::optional<std::int64_t> ModelStore::availableCapacity(const QString& path)
{
    return StagedModelFolder::availableCapacity(path);
}

QString ModelStore::directory(const ModelDescriptor& model) const
{
    return QDir(m_root).filePath(model.folderName());
}

QString ModelStore::stagingDirectory(const ModelDescriptor& model) const
{
    // Folder name "m" and revision "r1" give ".m-r1.partial". With the revision in the name, files
    // staged for one revision are not taken up by a download of another.
    return QDir(m_root).filePath(u'.' + model.folderName() + u'-' + model.revision + QStringLiteral(".partial"));
}

bool ModelStore::isReady(const ModelDescriptor& model) const
{
    return place(model).isReady();
}

std::uint64_t ModelStore::localBytes(const ModelDescriptor& model) const
{
    return place(model).localBytes();
}

QFuture<void> ModelStore::download(const ModelDescriptor& model, Progress progress, const CancellationToken& cancellation)
{
    // The copy shares the downloader through its shared_ptr, which keeps it alive until the job
    // ends.
    return FutureJob::inPool<void>([store = *this, model, progress = std::move(progress), cancellation] {
        store.runDownload(model, progress, cancellation);
    });
}

StagedModelFolder ModelStore::place(const ModelDescriptor& model) const
{
    // The model card's button.
    return {directory(model), stagingDirectory(model), model.revision, model.name, model.files,
            [store = *this, model](const ModelFile& file) { return store.fileAddress(model, file); },
            QString::fromUtf16(l10nKey(u"Modell entfernen"))};
}

QUrl ModelStore::fileAddress(const ModelDescriptor& model, const ModelFile& file) const
{
    // The slash is added just when it is absent, so a hub written with or without it gives the
    // same address: repository "a/b", revision "r1" and path "x/y" append "a/b/resolve/r1/x/y".
    QString base = m_hub.toString();
    if (!base.endsWith(u'/'))
        base += u'/';
    return QUrl(base + model.repository + QStringLiteral("/resolve/") + model.revision + u'/' + file.path);
}

void ModelStore::runDownload(const ModelDescriptor& model, const Progress& progress,
                             const CancellationToken& cancellation) const
{
    place(model).download(m_root, *m_downloader, m_capacity, progress, cancellation);
}

void ModelStore::remove(const ModelDescriptor& model) const
{
    place(model).remove();
}

QFuture<void> ModelStore::verifyAll(const ModelDescriptor& model, const CancellationToken& cancellation) const
{
    return FutureJob::inPool<void>([place = place(model), cancellation] { place.verifyAll(cancellation); });
}

} // namespace kavel
