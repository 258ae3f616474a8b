// The days the timeline shows, which are the days a calendar import reads.
#include "store/WorklogStorePrivate.h"

#include "timeline/model/WorklogWeek.h"

namespace kavel {

std::vector<Date> WorklogStorePrivate::visibleTimelineDates() const
{
    if (m_timelineMode == TimelineMode::week)
        return WorklogWeek(m_selectedDate, m_calendar).dates;
    return dates(m_dayPresentation, m_selectedDate, m_calendar,
                 [this](Date day) { return workWindow(day).has_value(); });
}

} // namespace kavel
