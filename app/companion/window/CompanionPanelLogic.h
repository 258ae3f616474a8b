#pragma once

#include "companion/model/CompanionInterval.h"
#include "domain/references/WorklogReference.h"
#include "foundation/core/Date.h"

#include <QString>

#include <vector>

namespace kavel {

class WorklogStore;

// The rules behind the companion window's controls, apart from the widgets.
namespace CompanionPanelLogic {

// The latest date a picker can hold: far beyond any interval.
Date distantFuture();

// A new start for interval `index`: never after its own end, never before the previous
// interval's end (which wins when the two cross). An interval that does not exist changes nothing.
Date limitedStart(const std::vector<CompanionInterval>& intervals, std::size_t index, Date requested);
// A new end for interval `index`: never before its own start, never after the next interval's start.
Date limitedEnd(const std::vector<CompanionInterval>& intervals, std::size_t index, Date requested);

// The references text with a project appended as a bracketed token: the name's whitespace runs
// become single spaces, backslashes and closing brackets are escaped; one space separates it
// from what is already there.
QString appendingProject(const QString& references, const QString& name);
// The store's projects that the statistics settings mark as projects, in the store's order.
std::vector<WorklogReference> markedProjects(const WorklogStore& store);

struct WeekProgress {
    int done = 0;
    int total = 0;
    friend bool operator==(const WeekProgress&, const WeekProgress&) = default;
};

// The days of the Monday week of `now` up to today that have a work window, and of them those
// without a companion interval, with nothing missing, parallel, conflicting or unreviewed, and
// while the store saves without trouble.
WeekProgress completedWeek(const WorklogStore& store, Date now);

} // namespace CompanionPanelLogic

} // namespace kavel
