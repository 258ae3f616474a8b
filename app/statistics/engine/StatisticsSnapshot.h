#pragma once

#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"
#include "domain/models/WorkSchedule.h"
#include "domain/references/BlockReferences.h"
#include "persistence/WorklogSnapshot.h"

#include <memory>
#include <optional>

namespace kavel {

// The frozen input of one statistics calculation: a copy of the whole work log, the store's
// calendar (its zone made the day keys) and the moment up to which time has elapsed. Taken on
// the GUI thread, read by the calculation on any thread; the calculation never reads the clock.
struct StatisticsSnapshot {
    WorklogSnapshot worklog;
    Calendar calendar;
    Date now;
    // Optional: the store's references of these very days, read by an earlier calculation or
    // still to be read by this one. What is read anew gives the same; a calculation after a
    // change of the filters alone then reads no title or note.
    std::shared_ptr<BlockReferencesCache> references = nullptr;

    // The scheduled work window of the day keyed `day`: its override, else the schedule in
    // effect, else the core hours on the working weekdays (Monday to Friday when none are set).
    std::optional<WorkWindow> window(Date day) const;

    // The log, the calendar and now; what was read of the log is no part of the input.
    friend bool operator==(const StatisticsSnapshot& a, const StatisticsSnapshot& b)
    {
        return a.worklog == b.worklog && a.calendar == b.calendar && a.now == b.now;
    }
};

} // namespace kavel
