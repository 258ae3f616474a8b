#pragma once

#include "statistics/model/AppSection.h"
#include "statistics/model/StatisticsFilterChip.h"
#include "statistics/model/StatisticsQuery.h"

#include <functional>

namespace kavel {

class StatisticsScreen;
class WorklogStore;
struct WorklogReference;

// What the statistics screens' controls do to the store: each edits the store's query in one
// change, or calls one store operation. The buttons that drop filters first commit an open
// inline editor, so that nothing typed there is lost.
namespace StatisticsActions {

// One change of the store's query.
void editQuery(WorklogStore& store, const std::function<void(StatisticsQuery&)>& edit);
// Empties the id sets, the search and the allocation; period, dates, mode and comparison stay.
void clearFilters(WorklogStore& store);
void removeFilter(WorklogStore& store, const StatisticsFilterChip& chip);
void clearSearch(WorklogStore& store);
void showAllDates(WorklogStore& store);
// Opens the timeline and a new entry of 30 minutes (to the day's end at most) at the start of
// the selected day's working hours, else at the default start; nothing when the store stays.
void addEntry(WorklogStore& store);
// The entries of one reference: the person, project or tag filter becomes exactly that
// reference, then the section opens.
void selectReference(WorklogStore& store, const WorklogReference& reference, AppSection section);

// The entries of one day: a custom period of that day in one change of the query, the tab
// "Entries", then the statistics section.
void showDay(StatisticsScreen& view, WorklogStore& store, Date day);

} // namespace StatisticsActions

} // namespace kavel
