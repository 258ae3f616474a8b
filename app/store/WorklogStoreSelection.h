#pragma once

#include "foundation/core/Date.h"

#include <QUuid>

#include <optional>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// The day and the block that a store's windows have selected. A view over one store, made where it
// is needed (see WorklogStore.h).
class WorklogStoreSelection {
public:
    explicit WorklogStoreSelection(WorklogStorePrivate& data) : d(data) {}

    Date selectedDate() const;
    const std::optional<QUuid>& selectedBlockID() const;
    void setSelectedDate(Date date);
    void setSelectedBlockID(std::optional<QUuid> id);

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreSelection storeSelection(WorklogStore& store);
const WorklogStoreSelection storeSelection(const WorklogStore& store);

} // namespace kavel
