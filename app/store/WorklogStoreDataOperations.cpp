#include "store/WorklogStoreDataOperations.h"

#include "store/WorklogStore.h"

namespace kavel {

bool WorklogStoreDataOperations::dataOperationActive() const
{
    return m_store.dataOperationActive();
}

void WorklogStoreDataOperations::setDataOperationActive(bool value)
{
    m_store.setDataOperationActive(value);
}

WorklogStoreDataOperations storeDataOperations(WorklogStore& store)
{
    return WorklogStoreDataOperations(store);
}

const WorklogStoreDataOperations storeDataOperations(const WorklogStore& store)
{
    return WorklogStoreDataOperations(const_cast<WorklogStore&>(store));
}

} // namespace kavel
