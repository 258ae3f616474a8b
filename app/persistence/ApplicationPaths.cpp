/*
 * Builds the data folder's path and the backup folder's path below it as text only; neither
 * function creates a folder or checks that it exists.
 */
#include "persistence/ApplicationPaths.h"

#include <QStandardPaths>

namespace kavel::ApplicationPaths {

QString applicationSupportDirectory()
{
    const QString overridden = qEnvironmentVariable("KAVELWORKLOG_DATA_DIR");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/KavelWorklog");
}

QString backupDirectory()
{
    return applicationSupportDirectory() + QStringLiteral("/KavelWorklog-Sicherungen");
}

} // namespace kavel::ApplicationPaths
