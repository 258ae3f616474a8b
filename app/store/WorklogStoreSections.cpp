/*
 * Forwards each call to the store's private data through a facet made on demand.
 */
#include "store/WorklogStoreSections.h"

#include "store/WorklogStorePrivate.h"

namespace kavel {

AppSection WorklogStoreSections::appSection() const
{
    return d.appSection();
}

void WorklogStoreSections::setAppSection(AppSection section)
{
    d.setAppSection(section);
}

bool WorklogStoreSections::navigateApp(AppSection section)
{
    return d.navigateApp(section);
}

WorklogStoreSections storeSections(WorklogStore& store)
{
    return WorklogStoreSections(storeData(store));
}

const WorklogStoreSections storeSections(const WorklogStore& store)
{
    // The facet keeps a mutable reference, hence the cast; the const return type leaves only
    // appSection callable on the result.
    return WorklogStoreSections(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
