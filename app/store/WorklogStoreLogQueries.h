#pragma once

#include "domain/models/RecentActivity.h"
#include "foundation/core/Date.h"

#include <cstdint>
#include <vector>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// What the whole log holds across its days: whether anything was ever entered, and the activities
// worth reusing. A view over one store, made where it is needed (see WorklogStore.h).
class WorklogStoreLogQueries {
public:
    explicit WorklogStoreLogQueries(WorklogStorePrivate& data) : d(data) {}

    // Some day holds at least one block of any kind.
    bool hasRecordedEntries() const;
    // The latest activities worth reusing as of `now`, at most `limit` (RecentActivity::suggestions).
    std::vector<RecentActivity> recentActivities(Date now, std::int64_t limit) const;

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreLogQueries storeLogQueries(WorklogStore& store);
const WorklogStoreLogQueries storeLogQueries(const WorklogStore& store);

} // namespace kavel
