#pragma once

#include "foundation/core/CancellationToken.h"

#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>

namespace kavel {

// One fetched file: where its bytes were left (a temporary file the caller moves or deletes) and
// the HTTP status of the answer (0 when the answer was no HTTP answer).
struct ModelDownload {
    QString file;
    int status = 0;

    friend bool operator==(const ModelDownload&, const ModelDownload&) = default;
};

// Fetches one file of a model. Called on the model store's download thread and blocks it until
// the file is there; `progress` receives the bytes written so far. Throws TextAIError for a
// transfer that fails, also for a successful answer whose body runs past `expectedBytes` (the
// file's size: the transfer stops there), and TextAICancelled when `cancellation` is cancelled.
class ModelDownloading {
public:
    using Progress = std::function<void(std::int64_t written)>;
    virtual ~ModelDownloading() = default;
    // The temporary file is created inside `folder`.
    virtual ModelDownload fetch(const QUrl& url, std::int64_t expectedBytes, const QString& folder,
                                const Progress& progress, const CancellationToken& cancellation) = 0;
};

} // namespace kavel
