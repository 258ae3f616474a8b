#pragma once

#include "text-ai/ModelDownloading.h"

#include <chrono>

namespace kavel {

// Fetches over HTTPS (plain HTTP only from a loopback host) with a private session of its own for
// each file: no cookies, no cache, no credentials. Redirections are followed, never from
// HTTPS to HTTP. The body streams into the temporary file through a bounded buffer.
class ModelHTTPDownloader final : public ModelDownloading {
public:
    // A transfer silent for `stall` fails, and so does one still running after `limit`.
    explicit ModelHTTPDownloader(std::chrono::milliseconds stall = std::chrono::minutes(2),
                                 std::chrono::milliseconds limit = std::chrono::hours(2));

    ModelDownload fetch(const QUrl& url, std::int64_t expectedBytes, const QString& folder, const Progress& progress,
                        const CancellationToken& cancellation) override;

    // Whether a file may be fetched from `url` at all.
    static bool isAllowed(const QUrl& url);

private:
    std::chrono::milliseconds m_stall;
    std::chrono::milliseconds m_limit;
};

} // namespace kavel
