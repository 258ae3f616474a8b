#include "store/WorklogStoreSelection.h"

#include "store/WorklogStore.h"

namespace kavel {

Date WorklogStoreSelection::selectedDate() const
{
    return m_store.selectedDate();
}

const std::optional<QUuid>& WorklogStoreSelection::selectedBlockID() const
{
    return m_store.selectedBlockID();
}

void WorklogStoreSelection::setSelectedDate(Date date)
{
    m_store.setSelectedDate(date);
}

void WorklogStoreSelection::setSelectedBlockID(std::optional<QUuid> id)
{
    m_store.setSelectedBlockID(std::move(id));
}

WorklogStoreSelection storeSelection(WorklogStore& store)
{
    return WorklogStoreSelection(store);
}

const WorklogStoreSelection storeSelection(const WorklogStore& store)
{
    return WorklogStoreSelection(const_cast<WorklogStore&>(store));
}

} // namespace kavel
