#include "workflows/reports/FileDialogs.h"

#include "ui/export/FileChooser.h"
#include "ui/export/ReportFileExport.h"

#include "foundation/l10n/AppLocalization.h"
#include "persistence/BackupError.h"
#include "persistence/BackupService.h"

#include <QFileInfo>

namespace kavel {

std::optional<BackupDocument> FileDialogs::openBackup(FileChooser& chooser)
{
    const std::optional<QString> path =
        chooser.chooseOpenFile(l10n(u"KavelWorklog-Sicherung auswählen"), {BackupService::fileExtension});
    if (!path)
        return std::nullopt;
    const QFileInfo info(*path);
    if (!info.isFile())
        throw FileSystemError(QStringLiteral("Not a regular file: ") + *path);
    // Refused by its stated size before anything is read.
    if (info.size() > BackupService::maximumFileSize)
        throw BackupError::tooLarge();
    // decode() refuses what grew beyond the limit while it was read.
    const QByteArray data = ReportFileExport::readBounded(*path, BackupService::maximumFileSize);
    return BackupService::decode(data);
}

} // namespace kavel
