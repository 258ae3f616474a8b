#pragma once

#include "domain/features/TimeSummary.h"
#include "domain/models/OpenSlot.h"
#include "domain/models/TimeBlock.h"
#include "foundation/core/Date.h"

#include <vector>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// What the days of a store hold: a day's blocks, its missing time and totals. A view over one
// store, made where it is needed (see WorklogStore.h).
class WorklogStoreDayQueries {
public:
    explicit WorklogStoreDayQueries(WorklogStorePrivate& data) : d(data) {}

    // The day's blocks in their stored order; empty for a day without an entry.
    std::vector<TimeBlock> blocks(Date date) const;
    // The day's missing time inside its window up to now and its calendar copies to review;
    // nothing for a future day.
    std::vector<OpenSlot> openSlots(Date date, Date now) const;
    // The day's minute totals up to now: nothing counts as past on a future day.
    TimeSummary summary(Date date, Date now) const;

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreDayQueries storeDayQueries(WorklogStore& store);
const WorklogStoreDayQueries storeDayQueries(const WorklogStore& store);

} // namespace kavel
