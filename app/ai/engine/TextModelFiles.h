#pragma once

#include "foundation/core/CancellationToken.h"
#include "text-ai/ModelDescriptor.h"

#include <QFuture>
#include <QUrl>

#include <cstdint>
#include <functional>

namespace kavel {

// What the AI controller asks of the on-device model's files. Every future finishes with the
// result or with the store's error (its English texts are shown as they stand).
class TextModelFiles {
public:
    // Called with the download's fraction done, from any thread.
    using Progress = std::function<void(double fraction)>;

    virtual ~TextModelFiles() = default;

    // Whether the model folder is complete (its marker is there).
    virtual QFuture<bool> isReady(const ModelDescriptor& model) = 0;
    // Bytes of the model's files on disk, its folder and its staging folder together.
    virtual QFuture<std::uint64_t> localBytes(const ModelDescriptor& model) = 0;
    // Fetches what is missing and verifies it; a cancelled download keeps what it fetched.
    virtual QFuture<void> download(const ModelDescriptor& model, Progress progress,
                                   const CancellationToken& cancellation) = 0;
    // Checks the marker, every file's size and every file's checksum.
    virtual QFuture<void> verifyAll(const ModelDescriptor& model, const CancellationToken& cancellation) = 0;
    // Deletes the model folder and its staging folder.
    virtual QFuture<void> remove(const ModelDescriptor& model) = 0;
    virtual QUrl directory(const ModelDescriptor& model) const = 0;
};

} // namespace kavel
