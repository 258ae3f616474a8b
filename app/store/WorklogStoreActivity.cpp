#include "store/WorklogStoreActivity.h"

#include "store/WorklogStorePrivate.h"

namespace kavel {

bool WorklogStoreActivity::isInteracting() const
{
    return d.isInteracting();
}

void WorklogStoreActivity::setIsInteracting(bool value)
{
    d.setIsInteracting(value);
}

bool WorklogStoreActivity::isRestoring() const
{
    return d.isRestoring();
}

bool WorklogStoreActivity::busy() const
{
    return d.busy();
}

WorklogStoreActivity storeActivity(WorklogStore& store)
{
    return WorklogStoreActivity(storeData(store));
}

const WorklogStoreActivity storeActivity(const WorklogStore& store)
{
    return WorklogStoreActivity(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
