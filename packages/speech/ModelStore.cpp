#include "speech/ModelStore.h"

#include "AppInfo.h"
#include "foundation/l10n/AppLocalization.h"
#include "speech/SpeechError.h"
#include "text-ai/FutureJob.h"
#include "text-ai/ModelHTTPDownloader.h"
#include "text-ai/TextAIError.h"

#include <QDir>

namespace kavel::speech {

namespace {

// The disk work is shared with the text models and raises the text package's errors; the speech
// package reports the same texts as its own.
template <typename Work>
auto asSpeechErrors(Work work)
{
    try {
        return work();
    } catch (const TextAIError& error) {
        throw SpeechError::message(error.description());
    } catch (const TextAICancelled&) {
        throw SpeechCancelled();
    }
}

} // namespace

ModelStore::ModelStore(QString root, std::shared_ptr<ModelDownloading> downloader, QUrl hub, Capacity capacity)
    : m_root(std::move(root))
    , m_downloader(downloader ? std::move(downloader) : std::make_shared<ModelHTTPDownloader>())
    , m_hub(std::move(hub))
    , m_capacity(capacity ? std::move(capacity) : &StagedModelFolder::availableCapacity)
{
}

QString ModelStore::defaultRoot(const QString& applicationSupport)
{
    return QDir(applicationSupport).filePath(QStringLiteral("SpeechModels"));
}

QUrl ModelStore::defaultHub()
{
    const QByteArray hub = qgetenv("KAVELWORKLOG_SPEECH_HUB");
    return QUrl(hub.isEmpty() ? AppInfo::modelHub() : QString::fromUtf8(hub));
}

QString ModelStore::directory(const ModelDescriptor& model) const
{
    return QDir(m_root).filePath(model.folderName());
}

QString ModelStore::stagingDirectory(const ModelDescriptor& model) const
{
    // The folder's name holds the revision already.
    return QDir(m_root).filePath(u'.' + model.folderName() + QStringLiteral(".partial"));
}

StagedModelFolder ModelStore::place(const ModelDescriptor& model) const
{
    // Earlier versions named the staging folder with the revision a second time; a download
    // begun there goes on.
    const QString former =
        QDir(m_root).filePath(u'.' + model.folderName() + u'-' + model.revision + QStringLiteral(".partial"));
    // The button of the model's stored files in the dictation settings.
    return {directory(model), stagingDirectory(model), model.revision, model.name, model.files,
            [store = *this, model](const ModelFile& file) { return store.fileAddress(model, file); },
            QString::fromUtf16(l10nKey(u"Löschen")), former};
}

QUrl ModelStore::fileAddress(const ModelDescriptor& model, const ModelFile& file) const
{
    QString base = m_hub.toString();
    if (!base.endsWith(u'/'))
        base += u'/';
    return QUrl(base + model.repository + QStringLiteral("/resolve/") + model.revision + u'/' + file.path);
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
    return FutureJob::inPool<void>([store = *this, model, progress = std::move(progress), cancellation] {
        asSpeechErrors([&] { store.place(model).download(store.m_root, *store.m_downloader, store.m_capacity, progress, cancellation); });
    });
}

void ModelStore::remove(const ModelDescriptor& model) const
{
    asSpeechErrors([&] { place(model).remove(); });
}

QFuture<void> ModelStore::verifyAll(const ModelDescriptor& model, const CancellationToken& cancellation) const
{
    return FutureJob::inPool<void>(
        [place = place(model), cancellation] { asSpeechErrors([&] { place.verifyAll(cancellation); }); });
}

} // namespace kavel::speech
