#pragma once

#include "persistence/WorklogSnapshot.h"

#include <functional>
#include <memory>
#include <optional>

namespace kavel {

class WorklogBackup;
class WorklogPersistence;
class WorklogStore;
class WorklogStorePrivate;

// Where and how the log is kept: whether it persists, what was last written or read, its backup,
// and how a restore after a failed load reaches a new store file. A view over one store, made
// where it is needed (see WorklogStore.h).
class WorklogStoreStorage {
public:
    explicit WorklogStoreStorage(WorklogStorePrivate& data) : d(data) {}

    // Writes a snapshot into a new store file and returns its persistence; throws on failure.
    using Recovery = std::function<std::shared_ptr<WorklogPersistence>(const WorklogSnapshot&)>;

    bool persistenceEnabled() const;
    bool loadedExistingData() const;
    // The log as last written or read; none before the first of either. A copy: the store holds
    // of its days only those that differ from its own.
    std::optional<WorklogSnapshot> lastSavedSnapshot() const;
    // The log as seeded after a failed load, until the store saves or reloads.
    const std::optional<WorklogSnapshot>& failedLoadBaseline() const;
    const Recovery& recovery() const;
    const std::shared_ptr<WorklogBackup>& backup() const;
    // Set by the application on its main store: how a restore after a failed load reaches a
    // new store file.
    void setRecovery(Recovery recovery);

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreStorage storeStorage(WorklogStore& store);
const WorklogStoreStorage storeStorage(const WorklogStore& store);

} // namespace kavel
