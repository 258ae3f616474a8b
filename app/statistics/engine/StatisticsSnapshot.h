#pragma once

#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"
#include "domain/models/WorkSchedule.h"
#include "persistence/WorklogSnapshot.h"

#include <optional>

namespace kavel {

// The frozen input of one statistics calculation: a copy of the whole work log, the store's
// calendar (its zone made the day keys) and the moment up to which time has elapsed. Taken on
// the GUI thread, read by the calculation on any thread; the calculation never reads the clock.
struct StatisticsSnapshot {
    WorklogSnapshot worklog;
    Calendar calendar;
    Date now;
    // The scheduled work window of the day keyed `day`: its override, else the schedule in
    // effect, else the core hours on the working weekdays (Monday to Friday when none are set).
    std::optional<WorkWindow> window(Date day) const;

    friend bool operator==(const StatisticsSnapshot&, const StatisticsSnapshot&) = default;
};

} // namespace kavel
