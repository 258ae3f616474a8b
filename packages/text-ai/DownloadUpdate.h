#pragma once

#include <QString>

#include <cstdint>

namespace kavel {

// One report of a model download: the bytes counted as done over all files, the total, the file
// being handled and whether it is being checked right now.
struct DownloadUpdate {
    std::int64_t completedBytes = 0;
    std::int64_t totalBytes = 0;
    QString file;
    bool isVerifying = false;

    // Done over total, a total below 1 counting as 1.
    double fraction() const { return double(completedBytes) / double(totalBytes < 1 ? 1 : totalBytes); }

    friend bool operator==(const DownloadUpdate&, const DownloadUpdate&) = default;
};

} // namespace kavel
