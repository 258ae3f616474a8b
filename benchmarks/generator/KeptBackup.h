#pragma once

#include "foundation/core/Date.h"
#include "persistence/WorklogSnapshot.h"

#include <QString>

namespace kavel::datagen {

// Writes the backup the program keeps of `log` at `stem` (a path without its extension): the
// backup file where it fits in one, else a copy of the store file that holds the log, as the
// backup service keeps a log past the limit. Returns the path written.
QString writeKeptBackup(const WorklogSnapshot& log, Date created, const QString& stem);

// Whether the program keeps the backups of `log` as copies of the store.
bool keptAsStoreCopy(const WorklogSnapshot& log);

} // namespace kavel::datagen
