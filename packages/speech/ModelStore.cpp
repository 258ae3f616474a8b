#include "speech/ModelStore.h"

#include "AppInfo.h"
#include "speech/SpeechError.h"
#include "text-ai/FutureJob.h"
#include "text-ai/ModelFileCheck.h"
#include "text-ai/ModelHTTPDownloader.h"
#include "text-ai/TextAIError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>

namespace kavel::speech {

namespace {

// Room left over on the disk beyond the model itself.
constexpr std::int64_t spareBytes = 256'000'000;

const QString markerName = QStringLiteral(".complete");

[[noreturn]] void fail(const QString& text)
{
    throw SpeechError::message(text);
}

void throwIfCancelled(const CancellationToken& cancellation)
{
    if (cancellation.isCancelled())
        throw SpeechCancelled();
}

// The file check and the transfer are shared with the text models and raise the text package's
// errors; the speech package reports the same texts as its own.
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

void verifyFile(const QString& path, const ModelFile& file, const CancellationToken& cancellation)
{
    asSpeechErrors([&] { ModelFileCheck::verify(path, file, cancellation); });
}

void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        fail(QStringLiteral("The folder cannot be created: ") + path);
}

void removeFolder(const QString& path)
{
    QDir dir(path);
    if (dir.exists() && !dir.removeRecursively())
        fail(QStringLiteral("The folder cannot be removed: ") + path);
}

// Absolute paths and any climb out of the folder are refused.
bool isSafe(const QString& path)
{
    if (path.isEmpty() || path.startsWith(u'/'))
        return false;
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    return !parts.isEmpty() && !parts.contains(QStringLiteral(".."));
}

std::optional<std::int64_t> availableCapacity(const QString& path)
{
    const QStorageInfo storage(path);
    if (!storage.isValid())
        return std::nullopt;
    return storage.bytesAvailable();
}

} // namespace

ModelStore::ModelStore(QString root, std::shared_ptr<ModelDownloading> downloader, QUrl hub, Capacity capacity)
    : m_root(std::move(root))
    , m_downloader(downloader ? std::move(downloader) : std::make_shared<ModelHTTPDownloader>())
    , m_hub(std::move(hub))
    , m_capacity(capacity ? std::move(capacity) : &availableCapacity)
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
    return QDir(m_root).filePath(u'.' + model.folderName() + u'-' + model.revision + QStringLiteral(".partial"));
}

bool ModelStore::isReady(const ModelDescriptor& model) const
{
    const QDir folder(directory(model));
    QFile marker(folder.filePath(markerName));
    if (!marker.open(QIODevice::ReadOnly))
        return false;
    if (QString::fromUtf8(marker.readAll()) != model.revision)
        return false;
    for (const ModelFile& file : model.files) {
        if (!ModelFileCheck::hasExpectedSize(folder.filePath(file.path), file))
            return false;
    }
    return true;
}

std::uint64_t ModelStore::localBytes(const ModelDescriptor& model) const
{
    std::uint64_t total = 0;
    for (const QString& folder : {directory(model), stagingDirectory(model)}) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info = it.nextFileInfo();
            if (info.isFile() && !info.isSymLink())
                total += std::uint64_t(std::max<qint64>(info.size(), 0));
        }
    }
    return total;
}

QFuture<void> ModelStore::download(const ModelDescriptor& model, Progress progress, const CancellationToken& cancellation)
{
    return FutureJob::inPool<void>([store = *this, model, progress = std::move(progress), cancellation] {
        store.runDownload(model, progress, cancellation);
    });
}

QUrl ModelStore::fileAddress(const ModelDescriptor& model, const ModelFile& file) const
{
    QString base = m_hub.toString();
    if (!base.endsWith(u'/'))
        base += u'/';
    return QUrl(base + model.repository + QStringLiteral("/resolve/") + model.revision + u'/' + file.path);
}

void ModelStore::runDownload(const ModelDescriptor& model, const Progress& progress,
                             const CancellationToken& cancellation) const
{
    const std::int64_t total = model.downloadBytes();
    std::int64_t done = 0;
    const auto report = [&](std::int64_t completed, const QString& file, bool verifying) {
        if (progress)
            progress(DownloadUpdate{completed, total, file, verifying});
    };

    throwIfCancelled(cancellation);
    makeFolder(m_root);
    // The whole model counts, also when part of it is staged already.
    if (const std::optional<std::int64_t> free = m_capacity(m_root); free && *free < total + spareBytes)
        fail(QStringLiteral("Not enough free disk space for ") + model.name + u'.');
    const QString staging = stagingDirectory(model);
    makeFolder(staging);

    for (const ModelFile& file : model.files) {
        throwIfCancelled(cancellation);
        if (!isSafe(file.path))
            fail(QStringLiteral("Unsafe model file path."));
        const QString destination = QDir(staging).filePath(file.path);

        // A file staged by an earlier attempt that still checks out is kept; one that does not is
        // fetched again without a word.
        if (ModelFileCheck::hasExpectedSize(destination, file)) {
            bool staged = false;
            try {
                verifyFile(destination, file, cancellation);
                staged = true;
            } catch (const SpeechError&) {
            }
            if (staged) {
                done += file.bytes;
                report(done, file.path, false);
                continue;
            }
        }
        report(done, file.path, false);

        const ModelDownload fetched = asSpeechErrors([&] {
            return m_downloader->fetch(
                fileAddress(model, file), staging,
                [&](std::int64_t written) { report(done + std::min(written, file.bytes), file.path, false); },
                cancellation);
        });
        // The fetched bytes go, whatever happens, unless they become the staged file.
        struct Fetched {
            QString path;
            ~Fetched()
            {
                if (!path.isEmpty())
                    QFile::remove(path);
            }
        } temporary{fetched.file};

        if (fetched.status != 200)
            fail(QStringLiteral("Download failed for ") + file.path + QStringLiteral(": HTTP ")
                 + QString::number(fetched.status) + u'.');
        throwIfCancelled(cancellation);
        report(done + file.bytes, file.path, true);
        verifyFile(fetched.file, file, cancellation);

        makeFolder(QFileInfo(destination).absolutePath());
        if (QFileInfo::exists(destination) || QFileInfo(destination).isSymLink()) {
            if (!QFile::remove(destination) && !QDir(destination).removeRecursively())
                fail(QStringLiteral("The file cannot be replaced: ") + destination);
        }
        QFile moved(fetched.file);
        if (!moved.rename(destination))
            fail(moved.errorString());
        temporary.path.clear();
        done += file.bytes;
        report(done, file.path, false);
    }

    throwIfCancelled(cancellation);
    QSaveFile marker(QDir(staging).filePath(markerName));
    if (!marker.open(QIODevice::WriteOnly) || marker.write(model.revision.toUtf8()) != model.revision.toUtf8().size()
        || !marker.commit())
        fail(marker.errorString());
    const QString folder = directory(model);
    removeFolder(folder);
    if (!QDir().rename(staging, folder))
        fail(QStringLiteral("The model folder cannot be moved into place: ") + folder);
}

void ModelStore::remove(const ModelDescriptor& model) const
{
    removeFolder(directory(model));
    removeFolder(stagingDirectory(model));
}

QFuture<void> ModelStore::verifyAll(const ModelDescriptor& model, const CancellationToken& cancellation) const
{
    return FutureJob::inPool<void>([store = *this, model, cancellation] { store.runVerifyAll(model, cancellation); });
}

void ModelStore::runVerifyAll(const ModelDescriptor& model, const CancellationToken& cancellation) const
{
    if (!isReady(model))
        fail(QStringLiteral("Download ") + model.name + QStringLiteral(" before loading it."));
    const QDir folder(directory(model));
    for (const ModelFile& file : model.files)
        verifyFile(folder.filePath(file.path), file, cancellation);
}

} // namespace kavel::speech
