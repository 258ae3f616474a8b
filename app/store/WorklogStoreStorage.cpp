// The facet over the store's persistence state; the state itself lives with saving and loading.
#include "store/WorklogStoreStorage.h"

#include "store/WorklogStorePrivate.h"

namespace kavel {

bool WorklogStoreStorage::persistenceEnabled() const
{
    return d.persistenceEnabled();
}

bool WorklogStoreStorage::loadedExistingData() const
{
    return d.loadedExistingData();
}

std::optional<WorklogSnapshot> WorklogStoreStorage::lastSavedSnapshot() const
{
    return d.lastSavedSnapshot();
}

const std::optional<WorklogSnapshot>& WorklogStoreStorage::failedLoadBaseline() const
{
    return d.failedLoadBaseline();
}

const WorklogStoreStorage::Recovery& WorklogStoreStorage::recovery() const
{
    return d.recovery();
}

const std::shared_ptr<WorklogBackup>& WorklogStoreStorage::backup() const
{
    return d.backup();
}

void WorklogStoreStorage::setRecovery(Recovery recovery)
{
    // Recovery is a std::function taken by value, so moving it on spares a second copy of whatever
    // the callable captured.
    d.setRecovery(std::move(recovery));
}

WorklogStoreStorage storeStorage(WorklogStore& store)
{
    return WorklogStoreStorage(storeData(store));
}

const WorklogStoreStorage storeStorage(const WorklogStore& store)
{
    // The facet holds a mutable reference, so the store's const has to be cast away here. The
    // const on the returned facet takes its place: it leaves the getters callable but not
    // setRecovery.
    return WorklogStoreStorage(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
