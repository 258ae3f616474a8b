#pragma once

#include "persistence/BackupDocument.h"

#include <optional>

namespace kavel {

class FileChooser;

struct FileDialogs {
    // Asks for one backup file and decodes it; none when the user cancelled. Only a regular file
    // is read, and never more than one byte beyond the backup limit, whatever size it claims.
    // Throws FileSystemError, BackupError::tooLarge or the decoding's error.
    static std::optional<BackupDocument> openBackup(FileChooser& chooser);
};

} // namespace kavel
