// The read-only questions about one day that the store's own rules need.
#include "store/WorklogStoreDayQueries.h"

#include "store/WorklogStorePrivate.h"

#include "domain/timeline/TimelineLogic.h"

namespace kavel {

namespace {

// A free day counts as an empty window at the core start: no missing time, only reviews.
WorkWindow queryWindow(const WorklogStorePrivate& store, Date date)
{
    return store.workWindow(date).value_or(WorkWindow{store.coreStartMinute(), store.coreStartMinute()});
}

} // namespace

std::vector<TimeBlock> WorklogStorePrivate::blocks(Date date) const
{
    // Days are keyed by their start, so any time within a day finds the same entry. Deferred days
    // are taken in before the map is searched when the key lies outside the range loaded first;
    // otherwise a stored day would look empty.
    const Date key = m_calendar.startOfDay(date);
    awaitDeferredDay(key);
    const auto day = m_days.held().find(key);
    return day == m_days.held().end() ? std::vector<TimeBlock>{} : day->second;
}

std::optional<WorkWindow> WorklogStorePrivate::workWindow(Date date) const
{
    const std::vector<int> weekdays(m_workingWeekdays.begin(), m_workingWeekdays.end());
    return workWindowForDay(m_calendar.startOfDay(date), m_dayWorkOverrides, m_workSchedules,
                            WorkWindow{m_coreStartMinute, m_coreEndMinute}, weekdays, m_calendar);
}

std::vector<OpenSlot> WorklogStorePrivate::openSlots(Date date, Date now) const
{
    if (m_calendar.startOfDay(date) > m_calendar.startOfDay(now))
        return {};
    // Today is open only up to the current minute, so at 10:30 the horizon is 630; a past day runs
    // to its end at 1440.
    const std::int64_t horizon = m_calendar.isSameDay(date, now) ? TimelineLogic::minuteOfDay(now, m_calendar) : 1440;
    const WorkWindow window = queryWindow(*this, date);
    return TimelineLogic::openSlots(blocks(date), horizon, window.startMinute, window.endMinute);
}

TimeSummary WorklogStorePrivate::summary(Date date, Date now) const
{
    // A future day keeps its blocks but gets horizon 0, where openSlots returns early; today stops
    // at the current minute and a past day counts to 1440.
    std::int64_t horizon = 1440;
    if (m_calendar.startOfDay(date) > m_calendar.startOfDay(now))
        horizon = 0;
    else if (m_calendar.isSameDay(date, now))
        horizon = TimelineLogic::minuteOfDay(now, m_calendar);
    const WorkWindow window = queryWindow(*this, date);
    return TimeSummary::calculate(blocks(date), window.startMinute, window.endMinute, horizon);
}

// --- The facet

std::vector<TimeBlock> WorklogStoreDayQueries::blocks(Date date) const
{
    return d.blocks(date);
}

std::vector<OpenSlot> WorklogStoreDayQueries::openSlots(Date date, Date now) const
{
    return d.openSlots(date, now);
}

TimeSummary WorklogStoreDayQueries::summary(Date date, Date now) const
{
    return d.summary(date, now);
}

WorklogStoreDayQueries storeDayQueries(WorklogStore& store)
{
    return WorklogStoreDayQueries(storeData(store));
}

const WorklogStoreDayQueries storeDayQueries(const WorklogStore& store)
{
    // The view's constructor wants a mutable reference. Its three queries are const, yet reading
    // through them can still take in deferred days.
    return WorklogStoreDayQueries(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
