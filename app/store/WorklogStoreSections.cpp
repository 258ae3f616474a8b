#include "store/WorklogStoreSections.h"

#include "store/WorklogStore.h"

namespace kavel {

AppSection WorklogStoreSections::appSection() const
{
    return m_store.appSection();
}

void WorklogStoreSections::setAppSection(AppSection section)
{
    m_store.setAppSection(section);
}

bool WorklogStoreSections::navigateApp(AppSection section)
{
    return m_store.navigateApp(section);
}

WorklogStoreSections storeSections(WorklogStore& store)
{
    return WorklogStoreSections(store);
}

const WorklogStoreSections storeSections(const WorklogStore& store)
{
    return WorklogStoreSections(const_cast<WorklogStore&>(store));
}

} // namespace kavel
