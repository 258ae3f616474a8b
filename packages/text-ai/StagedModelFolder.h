#pragma once

#include "foundation/core/CancellationToken.h"
#include "text-ai/DownloadUpdate.h"
#include "text-ai/ModelDownloading.h"
#include "text-ai/ModelFile.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kavel {

// One model's place in a model store, whatever the model: its folder, the hidden folder a download
// stages into, the revision its marker ".complete" must hold, the name its messages use, its files
// and where each is fetched from. The model stores of both packages do their disk work through it.
// Failures are TextAIError (texts meant to be shown) and TextAICancelled.
struct StagedModelFolder {
    // Free bytes on the disk that holds a path; none when unknown (no check then).
    using Capacity = std::function<std::optional<std::int64_t>(const QString& path)>;
    using Progress = std::function<void(const DownloadUpdate&)>;

    QString folder;
    QString staging;
    QString revision;
    QString name;
    std::vector<ModelFile> files;
    std::function<QUrl(const ModelFile&)> address;
    // The catalogue key of the button that removes the model where the user finds it: a damaged
    // file's message names it.
    QString removeLabelKey;
    // Where an older version of the program staged this model, if its name was another: a download
    // goes on from there, and what lies there counts and is removed with the model.
    QString formerStaging{};

    // The free space for important use of the disk holding `path`.
    static std::optional<std::int64_t> availableCapacity(const QString& path);

    // The marker holds the revision exactly and every file has its size; no checksum is computed.
    bool isReady() const;
    // Every regular file in the folder and the staging folder.
    std::uint64_t localBytes() const;
    // Fetches what is not staged and verified yet into the staging folder below `root`, one file
    // after another, then writes the marker and moves the staging folder into place. A download
    // that ends before it verified any file leaves no staging folder behind.
    void download(const QString& root, ModelDownloading& downloader, const Capacity& capacity, const Progress& progress,
                  const CancellationToken& cancellation) const;
    // The folder, then the staging folder (and the former one).
    void remove() const;
    // Checks every file of a ready model, checksums included.
    void verifyAll(const CancellationToken& cancellation) const;

private:
    // Fetches into the staging folder, which exists, every file not verified there yet.
    void stageFiles(ModelDownloading& downloader, const Progress& progress, const CancellationToken& cancellation,
                    std::int64_t total) const;
};

} // namespace kavel
