#include "statistics/view/StatisticsActions.h"

#include "statistics/view/StatisticsScreen.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreSections.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreStatistics.h"

#include <algorithm>

namespace kavel {

namespace {

void commitEditor(WorklogStore& store)
{
    if (const std::function<void()>& commit = storeEditors(store).commitActiveEditor())
        commit();
}

} // namespace

void StatisticsActions::editQuery(WorklogStore& store, const std::function<void(StatisticsQuery&)>& edit)
{
    StatisticsQuery query = storeStatistics(store).statisticsQuery();
    edit(query);
    storeStatistics(store).setStatisticsQuery(std::move(query));
}

void StatisticsActions::clearFilters(WorklogStore& store)
{
    commitEditor(store);
    editQuery(store, [](StatisticsQuery& q) {
        q.projectIDs.clear();
        q.tagIDs.clear();
        q.personIDs.clear();
        q.search.clear();
        q.allocationID.reset();
    });
}

void StatisticsActions::removeFilter(WorklogStore& store, const StatisticsFilterChip& chip)
{
    commitEditor(store);
    editQuery(store, [&chip](StatisticsQuery& q) { q.removeFilter(chip); });
}

void StatisticsActions::clearSearch(WorklogStore& store)
{
    commitEditor(store);
    editQuery(store, [](StatisticsQuery& q) { q.search.clear(); });
}

void StatisticsActions::showAllDates(WorklogStore& store)
{
    editQuery(store, [](StatisticsQuery& q) { q.period = StatisticsPeriod::all; });
}

void StatisticsActions::addEntry(WorklogStore& store)
{
    if (!storeSections(store).navigateApp(AppSection::timeline))
        return;
    const std::optional<WorkWindow> window = storeSchedules(store).workWindow(storeSelection(store).selectedDate());
    const std::int64_t start = window ? window->startMinute : storeSchedules(store).coreStartMinute();
    storePendingChanges(store).beginEntry(QString(), start, std::min<std::int64_t>(start + 30, 1440));
}

void StatisticsActions::selectReference(WorklogStore& store, const WorklogReference& reference, AppSection section)
{
    const QString id = reference.id();
    editQuery(store, [&](StatisticsQuery& q) {
        if (reference.kind == ReferenceKind::person)
            q.personIDs = {id};
        else if (storeStatistics(store).statisticsConfiguration().projectTagIDs.count(id))
            q.projectIDs = {id};
        else
            q.tagIDs = {id};
    });
    storeSections(store).navigateApp(section);
}

void StatisticsActions::showDay(StatisticsScreen& view, WorklogStore& store, Date day)
{
    editQuery(store, [day](StatisticsQuery& q) {
        q.period = StatisticsPeriod::custom;
        q.customStart = day;
        q.customEnd = day;
    });
    view.setTab(StatisticsScreen::entriesTab);
    storeSections(store).navigateApp(AppSection::statistics);
}

} // namespace kavel
