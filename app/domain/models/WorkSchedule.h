#pragma once

#include "foundation/core/Date.h"

#include <QJsonObject>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace kavel {

class Calendar;

// One working stretch of a day, minutes of day. Not checked: may be empty or reversed.
struct WorkWindow {
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;

    // What a schedule may hold: starts from 0 to 1410, ends at most at 1440, lasts at least 30 minutes.
    bool isValid() const
    {
        return startMinute >= 0 && startMinute <= 1410 && endMinute <= 1440 && endMinute >= startMinute + 30;
    }

    QJsonObject toJson() const;
    static WorkWindow fromJson(const QJsonValue& value);

    friend bool operator==(const WorkWindow&, const WorkWindow&) = default;
};

// Sets (window present) or cancels (no window: a day off) the window of one day.
struct DayWorkOverride {
    std::optional<WorkWindow> window;

    QJsonObject toJson() const;
    static DayWorkOverride fromJson(const QJsonValue& value);

    friend bool operator==(const DayWorkOverride&, const DayWorkOverride&) = default;
};

// A window per weekday (1 = Sunday ... 7 = Saturday) for the days starting at or after effectiveFrom.
struct EffectiveWorkSchedule {
    Date effectiveFrom;
    std::map<std::int64_t, WorkWindow> windowsByWeekday;

    QJsonObject toJson() const;
    static EffectiveWorkSchedule fromJson(const QJsonValue& value);

    friend bool operator==(const EffectiveWorkSchedule&, const EffectiveWorkSchedule&) = default;
};

// A day's window: its override, else the schedule in effect at the start of the day (latest
// effectiveFrom at or before it, the first in the list on a tie), else the core hours on the
// working weekdays.
std::optional<WorkWindow> workWindowForDay(Date dayStart, const std::map<Date, DayWorkOverride>& overrides,
                                           const std::vector<EffectiveWorkSchedule>& schedules,
                                           const WorkWindow& coreHours, const std::vector<int>& workingWeekdays,
                                           const Calendar& calendar);
const EffectiveWorkSchedule* scheduleInEffect(Date dayStart, const std::vector<EffectiveWorkSchedule>& schedules);

} // namespace kavel
