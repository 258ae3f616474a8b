#pragma once

#include "foundation/core/Date.h"
#include "domain/models/TimeBlock.h"

#include <QUuid>

#include <optional>
#include <set>
#include <vector>

namespace kavel {

// One day of the work log as an undo step saw it.
struct WorklogUndoSnapshot {
    // The date the snapshot was taken for; its day key is its start of day in the store's calendar.
    Date date;
    // The day's list as stored; empty when the day has no entry.
    std::vector<TimeBlock> blocks;
    // The store's selection when the snapshot was taken, whichever day it belongs to.
    std::optional<QUuid> selectedBlockID;
    // The day's calendar suppressions; empty when it has none.
    std::set<CalendarEventReference> calendarSuppressions;

    friend bool operator==(const WorklogUndoSnapshot&, const WorklogUndoSnapshot&) = default;
};

} // namespace kavel
