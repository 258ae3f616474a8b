// The read-only questions about the whole log: they wait for days still loading only when the
// days already loaded cannot answer.
#include "store/WorklogStoreLogQueries.h"

#include "store/WorklogStorePrivate.h"

#include <algorithm>

namespace kavel {

bool WorklogStorePrivate::hasRecordedEntries() const
{
    const auto any = [this] {
        return std::any_of(m_days.held().begin(), m_days.held().end(), [](const auto& day) { return !day.second.empty(); });
    };
    if (any())
        return true;
    awaitDeferredDays();
    return any();
}

std::vector<RecentActivity> WorklogStorePrivate::recentActivities(Date now, std::int64_t limit) const
{
    // Found among the days loaded first, they are the ones the whole log gives: the search runs
    // back from today and stops at the limit.
    if (m_deferredDays) {
        if (loadedFirst(m_calendar.startOfDay(now))) {
            std::vector<RecentActivity> found = RecentActivity::suggestions(m_days.held(), now, m_calendar, limit);
            if (std::int64_t(found.size()) >= limit)
                return found;
        }
        awaitDeferredDays();
    }
    return RecentActivity::suggestions(m_days.held(), now, m_calendar, limit);
}

// --- The facet

bool WorklogStoreLogQueries::hasRecordedEntries() const
{
    return d.hasRecordedEntries();
}

std::vector<RecentActivity> WorklogStoreLogQueries::recentActivities(Date now, std::int64_t limit) const
{
    return d.recentActivities(now, limit);
}

WorklogStoreLogQueries storeLogQueries(WorklogStore& store)
{
    return WorklogStoreLogQueries(storeData(store));
}

const WorklogStoreLogQueries storeLogQueries(const WorklogStore& store)
{
    return WorklogStoreLogQueries(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
