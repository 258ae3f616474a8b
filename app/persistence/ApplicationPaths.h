#pragma once

#include <QString>

namespace kavel::ApplicationPaths {

// The application's data folder (the place of the store files, backups and model folders):
// $KAVELWORKLOG_DATA_DIR when set, else ~/.local/share/KavelWorklog.
QString applicationSupportDirectory();
// "KavelWorklog-Sicherungen" inside it.
QString backupDirectory();

} // namespace kavel::ApplicationPaths
