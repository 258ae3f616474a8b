/*
 * Changes the selected day and block through the notifier, which is given the field, the new value
 * and the property to report; both storeSelection overloads return the one selection the store
 * owns.
 */
#include "store/WorklogStoreSelection.h"

#include "store/WorklogStoreNotifier.h"
#include "store/WorklogStorePrivate.h"

namespace kavel {

void WorklogStoreSelection::setSelectedDate(Date date)
{
    m_notifier.assign(m_selectedDate, date, WorklogStoreProperty::selectedDate);
}

void WorklogStoreSelection::setSelectedBlockID(std::optional<QUuid> id)
{
    m_notifier.assign(m_selectedBlockID, id, WorklogStoreProperty::selectedBlockID);
}

WorklogStoreSelection& storeSelection(WorklogStore& store)
{
    return *storeData(store).m_selection;
}

const WorklogStoreSelection& storeSelection(const WorklogStore& store)
{
    return *storeData(store).m_selection;
}

} // namespace kavel
