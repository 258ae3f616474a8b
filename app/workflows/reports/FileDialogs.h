#pragma once

#include "persistence/BackupDocument.h"

#include <QString>

#include <optional>

namespace kavel {

class FileChooser;

struct FileDialogs {
    // A backup the user chose, and the file it was read from.
    struct ChosenBackup {
        QString path;
        BackupDocument document;
    };

    // Asks for one backup file, a backup file or a copy of the store (BackupService::read), and
    // reads it; none when the user cancelled. Only a regular file is read, and a backup file never
    // more than one byte beyond the backup limit, whatever size it claims. Throws FileSystemError,
    // BackupError::tooLarge or the reading's error.
    static std::optional<ChosenBackup> openBackup(FileChooser& chooser);
};

} // namespace kavel
