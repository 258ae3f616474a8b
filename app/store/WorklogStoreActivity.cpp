/*
 * Answers from the store's own data whether it is busy or restoring, and keeps only the
 * interaction flag itself, changing it through the store's `assign` under the property that names
 * it.
 */
#include "store/WorklogStoreActivity.h"

#include "store/WorklogStorePrivate.h"

namespace kavel {

using Property = WorklogStoreProperty;

bool WorklogStoreActivity::busy() const
{
    return m_store.computeBusy();
}

bool WorklogStoreActivity::isRestoring() const
{
    return m_store.isRestoring();
}

void WorklogStoreActivity::setIsInteracting(bool value)
{
    m_store.assign(m_isInteracting, value, Property::isInteracting);
}

WorklogStoreActivity& storeActivity(WorklogStore& store)
{
    return *storeData(store).m_activity;
}

const WorklogStoreActivity& storeActivity(const WorklogStore& store)
{
    return *storeData(store).m_activity;
}

} // namespace kavel
