#include "store/WorklogStoreSelection.h"

#include "store/WorklogStorePrivate.h"

namespace kavel {

Date WorklogStoreSelection::selectedDate() const
{
    return d.selectedDate();
}

const std::optional<QUuid>& WorklogStoreSelection::selectedBlockID() const
{
    return d.selectedBlockID();
}

void WorklogStoreSelection::setSelectedDate(Date date)
{
    d.setSelectedDate(date);
}

void WorklogStoreSelection::setSelectedBlockID(std::optional<QUuid> id)
{
    d.setSelectedBlockID(id);
}

WorklogStoreSelection storeSelection(WorklogStore& store)
{
    return WorklogStoreSelection(storeData(store));
}

const WorklogStoreSelection storeSelection(const WorklogStore& store)
{
    return WorklogStoreSelection(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
