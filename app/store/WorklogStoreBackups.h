#pragma once

#include "foundation/core/Date.h"

#include <QString>

namespace kavel {

struct BackupDocument;
class Defaults;
class WorklogStore;
class WorklogStorePrivate;

// The store's scheduled backups and restoring a backup. A view over one store, made where it is
// needed (see WorklogStore.h).
class WorklogStoreBackups {
public:
    explicit WorklogStoreBackups(WorklogStorePrivate& data) : d(data) {}

    static inline const QString automaticBackupEnabledKey = QStringLiteral("automaticBackupEnabled");
    static inline const QString automaticBackupMorningKey = QStringLiteral("automaticBackupMorning");
    static inline const QString automaticBackupEveningKey = QStringLiteral("automaticBackupEvening");

    // The heartbeat's scheduled backup of the last saved state, at most once per slot and day.
    void runScheduledBackup(Date now, const Defaults& defaults);
    // Replaces the whole log by the document's after a safety backup and a successful write;
    // throws the failing step's error and then leaves the log as it was.
    void restore(const BackupDocument& document);

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreBackups storeBackups(WorklogStore& store);
const WorklogStoreBackups storeBackups(const WorklogStore& store);

} // namespace kavel
