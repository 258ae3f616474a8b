#pragma once

#include "calendar/model/CalendarEventSnapshot.h"
#include "foundation/core/Date.h"

#include <vector>

namespace kavel {

// Today's meetings at one instant: those under way and those still to come, each by start.
// All-day, declined, empty and ended events are in neither list.
struct CalendarAgenda {
    std::vector<CalendarEventSnapshot> running;
    std::vector<CalendarEventSnapshot> upcoming;

    CalendarAgenda(const std::vector<CalendarEventSnapshot>& events, Date now);
};

} // namespace kavel
