#pragma once

#include "foundation/core/Date.h"

#include <QString>

#include <optional>

namespace kavel {

// What the first and last bytes of a backup file tell without reading the log between them. A
// backup file is written with its keys sorted, so the small members ("appVersion", "buildNumber",
// "calendarIdentifier", "created") stand before the snapshot and "version" ends the file.
struct BackupFileHead {
    enum class Verdict {
        // The head holds the creation time, the build is not newer than `installedBuild` and the
        // file ends as a whole document does.
        backup,
        // The file is no backup that could be restored: too large, empty, no JSON object, a
        // member of the wrong form, from a newer build or format, or cut short.
        noBackup,
        // Written in another shape (another key order, a long member before "created"): only
        // reading it whole tells.
        undecided,
    };

    Verdict verdict = Verdict::undecided;
    // Set for a backup.
    std::optional<Date> created;

    // Reads at most a few kilobytes of the file at `path`, whatever its size.
    static BackupFileHead read(const QString& path, qint64 maximumSize, const std::optional<QString>& installedBuild);
};

} // namespace kavel
