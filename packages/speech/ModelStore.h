#pragma once

#include "foundation/core/CancellationToken.h"
#include "speech/ModelDescriptor.h"
#include "text-ai/DownloadUpdate.h"
#include "text-ai/ModelDownloading.h"
#include "text-ai/StagedModelFolder.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavel::speech {

// The folder of downloaded speech models. A model is ready when its folder holds a marker with
// the descriptor's revision and every file at its size; a download fills a hidden staging folder
// file by file, checking each, and only then moves the whole folder into place. A download broken
// off keeps what it verified, and the next one goes on from there. The store holds no state of its
// own: every operation reads the disk, and any thread may call it. Every failure is a SpeechError
// (or SpeechCancelled) with a text that can be shown as it stands.
class ModelStore {
public:
    // Free bytes on the disk that holds a path; none when unknown (no check then).
    using Capacity = std::function<std::optional<std::int64_t>(const QString& path)>;
    // Called on the download's thread.
    using Progress = std::function<void(const DownloadUpdate&)>;

    explicit ModelStore(QString root, std::shared_ptr<ModelDownloading> downloader = nullptr, QUrl hub = defaultHub(),
                        Capacity capacity = nullptr);

    // "SpeechModels" in the application's data folder.
    static QString defaultRoot(const QString& applicationSupport);
    // The hub the files come from: $KAVELWORKLOG_SPEECH_HUB when set, else the build's model hub.
    // Plain http is fetched only from a loopback address.
    static QUrl defaultHub();

    const QString& root() const { return m_root; }
    // The model's folder, which the engine loads from; touches no file.
    QString directory(const ModelDescriptor& model) const;
    // The hidden folder a download of the model's revision stages its files in.
    QString stagingDirectory(const ModelDescriptor& model) const;

    bool isReady(const ModelDescriptor& model) const;
    // Every regular file in the model's and the staging folder.
    std::uint64_t localBytes(const ModelDescriptor& model) const;
    // Runs on a thread of its own.
    QFuture<void> download(const ModelDescriptor& model, Progress progress, const CancellationToken& cancellation);
    // Removes the model folder, then the staging folder; the first that cannot go throws.
    void remove(const ModelDescriptor& model) const;
    // Reads and checks every file of a ready model, off the calling thread.
    QFuture<void> verifyAll(const ModelDescriptor& model, const CancellationToken& cancellation) const;

private:
    StagedModelFolder place(const ModelDescriptor& model) const;
    QUrl fileAddress(const ModelDescriptor& model, const ModelFile& file) const;

    QString m_root;
    std::shared_ptr<ModelDownloading> m_downloader;
    QUrl m_hub;
    Capacity m_capacity;
};

} // namespace kavel::speech
