/*
 * Passes the data-operation flag through to the store's private part; the const overload casts
 * constness away to build the same view, and its const return type leaves just the getter
 * callable.
 */
#include "store/WorklogStoreDataOperations.h"

#include "store/WorklogStorePrivate.h"

namespace kavel {

bool WorklogStoreDataOperations::dataOperationActive() const
{
    return d.dataOperationActive();
}

void WorklogStoreDataOperations::setDataOperationActive(bool value)
{
    d.setDataOperationActive(value);
}

WorklogStoreDataOperations storeDataOperations(WorklogStore& store)
{
    return WorklogStoreDataOperations(storeData(store));
}

const WorklogStoreDataOperations storeDataOperations(const WorklogStore& store)
{
    return WorklogStoreDataOperations(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
