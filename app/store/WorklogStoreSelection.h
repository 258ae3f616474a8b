#pragma once

#include "foundation/core/Date.h"

#include <QUuid>

#include <optional>

namespace kavel {

class WorklogStore;
class WorklogStoreNotifier;

// The day and the block that a store's windows have selected. One per store, which holds it;
// reached through storeSelection (see WorklogStore.h).
class WorklogStoreSelection {
public:
    WorklogStoreSelection(WorklogStoreNotifier& notifier, Date selectedDate)
        : m_notifier(notifier), m_selectedDate(selectedDate)
    {
    }
    WorklogStoreSelection(const WorklogStoreSelection&) = delete;
    WorklogStoreSelection& operator=(const WorklogStoreSelection&) = delete;

    Date selectedDate() const { return m_selectedDate; }
    const std::optional<QUuid>& selectedBlockID() const { return m_selectedBlockID; }
    void setSelectedDate(Date date);
    void setSelectedBlockID(std::optional<QUuid> id);

private:
    WorklogStoreNotifier& m_notifier;
    Date m_selectedDate;
    std::optional<QUuid> m_selectedBlockID;
};

// The selection of a store; of a const store, one that only reads.
WorklogStoreSelection& storeSelection(WorklogStore& store);
const WorklogStoreSelection& storeSelection(const WorklogStore& store);

} // namespace kavel
