#pragma once

#include "domain/models/WorkSchedule.h"
#include "foundation/core/Date.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace kavel {

class WorklogStore;
class WorklogStorePrivate;

// The working time of a store: the core hours, the working weekdays, the work schedules in force
// over time and the overrides of single days. A view over one store, made where it is needed (see
// WorklogStore.h).
class WorklogStoreSchedules {
public:
    explicit WorklogStoreSchedules(WorklogStorePrivate& data) : d(data) {}

    std::int64_t coreStartMinute() const;
    std::int64_t coreEndMinute() const;
    const std::set<std::int64_t>& workingWeekdays() const;
    const std::vector<EffectiveWorkSchedule>& workSchedules() const;
    const std::map<Date, DayWorkOverride>& dayWorkOverrides() const;
    void setCoreStartMinute(std::int64_t minute);
    void setCoreEndMinute(std::int64_t minute);
    void setWorkingWeekdays(std::set<std::int64_t> weekdays);
    void setWorkSchedules(std::vector<EffectiveWorkSchedule> schedules);
    void setDayWorkOverrides(std::map<Date, DayWorkOverride> overrides);

    // The day's override window, else the window of the schedule in force, else the core hours
    // on a working weekday; none on a free day.
    std::optional<WorkWindow> workWindow(Date date) const;

    // The schedule in force on the date's day; the legacy schedule while none was ever set.
    EffectiveWorkSchedule schedule(Date date) const;
    // The working weekdays at the core hours, in force since the distant past.
    EffectiveWorkSchedule legacySchedule() const;
    // None for a day without an override; an override without a window is a free day.
    std::optional<DayWorkOverride> dayWorkOverride(Date date) const;
    // Invalid windows (start 0 to 1410, end at most 1440, at least 30 minutes) and weekdays
    // outside 1 to 7 are ignored. Changes apply from the date's day on and record no undo step.
    void setCoreHours(std::int64_t start, std::int64_t end, Date effectiveFrom);
    void setWorkWindow(const WorkWindow& window, std::int64_t weekday, Date effectiveFrom);
    // Weekdays keep their windows; a newly working weekday gets the core hours. Refused during a
    // data operation or a restore.
    void setWorkingWeekdays(const std::set<std::int64_t>& weekdays, Date effectiveFrom);
    void restoreWorkTimeDefaults(Date effectiveFrom);
    // None removes the day's override.
    void setDayWorkOverride(const std::optional<DayWorkOverride>& dayOverride, Date date);

private:
    WorklogStorePrivate& d;
};

// The facet of a store; of a const store, one that only reads.
WorklogStoreSchedules storeSchedules(WorklogStore& store);
const WorklogStoreSchedules storeSchedules(const WorklogStore& store);

} // namespace kavel
