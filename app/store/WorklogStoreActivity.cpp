#include "store/WorklogStoreActivity.h"

#include "store/WorklogStore.h"

namespace kavel {

bool WorklogStoreActivity::isInteracting() const
{
    return m_store.isInteracting();
}

void WorklogStoreActivity::setIsInteracting(bool value)
{
    m_store.setIsInteracting(value);
}

bool WorklogStoreActivity::isRestoring() const
{
    return m_store.isRestoring();
}

bool WorklogStoreActivity::busy() const
{
    return m_store.busy();
}

WorklogStoreActivity storeActivity(WorklogStore& store)
{
    return WorklogStoreActivity(store);
}

const WorklogStoreActivity storeActivity(const WorklogStore& store)
{
    return WorklogStoreActivity(const_cast<WorklogStore&>(store));
}

} // namespace kavel
