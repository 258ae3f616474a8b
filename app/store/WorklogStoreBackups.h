#pragma once

#include "foundation/core/Date.h"

namespace kavel {

struct BackupDocument;
class Defaults;
class WorklogStore;

// The store's backups and restore, apart from WorklogStore.h: only their few callers include
// this, so a change here rebuilds them rather than every file that includes the store. A view
// over one store, made where it is needed; the state stays in the store.
class WorklogStoreBackups {
public:
    explicit WorklogStoreBackups(WorklogStore& store) : m_store(store) {}

    // The heartbeat's scheduled backup of the last saved state, at most once per slot and day.
    void runScheduledBackup(Date now, const Defaults& defaults);
    // Replaces the whole log by the document's after a safety backup and a successful write;
    // throws the failing step's error and then leaves the log as it was.
    void restore(const BackupDocument& document);

private:
    WorklogStore& m_store;
};

} // namespace kavel
