#include "workflows/reports/FileDialogs.h"

#include "ui/export/FileChooser.h"

#include "foundation/l10n/AppLocalization.h"
#include "persistence/BackupService.h"

namespace kavel {

std::optional<FileDialogs::ChosenBackup> FileDialogs::openBackup(FileChooser& chooser)
{
    // A copy of the store stands in for a backup file too large, wherever it was kept.
    const std::optional<QString> path =
        chooser.chooseOpenFile(l10n(u"KavelWorklog-Sicherung auswählen"),
                               {BackupService::fileExtension, BackupService::storeCopyExtension});
    if (!path)
        return std::nullopt;
    return ChosenBackup{*path, BackupService::read(*path)};
}

} // namespace kavel
