/*
 * Finds a day's work window by filling in the log's absent settings and passing them all to
 * workWindowForDay.
 */
#include "statistics/engine/StatisticsSnapshot.h"

namespace kavel {

std::optional<WorkWindow> StatisticsSnapshot::window(Date day) const
{
    static const std::map<Date, DayWorkOverride> noOverrides;
    static const std::vector<EffectiveWorkSchedule> noSchedules;
    // Sunday counts as 1, so 2 to 6 is Monday to Friday. A list that is set but empty replaces
    // this default too.
    std::vector<int> weekdays{2, 3, 4, 5, 6};
    if (worklog.workingWeekdays)
        weekdays.assign(worklog.workingWeekdays->begin(), worklog.workingWeekdays->end());
    return workWindowForDay(day, worklog.dayWorkOverrides ? *worklog.dayWorkOverrides : noOverrides,
                            worklog.workSchedules ? *worklog.workSchedules : noSchedules,
                            WorkWindow{worklog.coreStartMinute, worklog.coreEndMinute}, weekdays, calendar);
}

} // namespace kavel
