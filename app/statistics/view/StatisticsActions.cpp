#include "statistics/view/StatisticsActions.h"

#include "statistics/view/StatisticsScreen.h"
#include "store/WorklogStore.h"

#include <algorithm>

namespace kavel {

namespace {

void commitEditor(WorklogStore& store)
{
    if (const std::function<void()>& commit = store.commitActiveEditor())
        commit();
}

} // namespace

void StatisticsActions::editQuery(WorklogStore& store, const std::function<void(StatisticsQuery&)>& edit)
{
    StatisticsQuery query = store.statisticsQuery();
    edit(query);
    store.setStatisticsQuery(std::move(query));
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
    if (!store.navigateApp(AppSection::timeline))
        return;
    const std::optional<WorkWindow> window = store.workWindow(store.selectedDate());
    const std::int64_t start = window ? window->startMinute : store.coreStartMinute();
    store.beginEntry(QString(), start, std::min<std::int64_t>(start + 30, 1440));
}

void StatisticsActions::selectReference(WorklogStore& store, const WorklogReference& reference, AppSection section)
{
    const QString id = reference.id();
    editQuery(store, [&](StatisticsQuery& q) {
        if (reference.kind == ReferenceKind::person)
            q.personIDs = {id};
        else if (store.statisticsConfiguration().projectTagIDs.count(id))
            q.projectIDs = {id};
        else
            q.tagIDs = {id};
    });
    store.navigateApp(section);
}

void StatisticsActions::showDay(StatisticsScreen& view, WorklogStore& store, Date day)
{
    editQuery(store, [day](StatisticsQuery& q) {
        q.period = StatisticsPeriod::custom;
        q.customStart = day;
        q.customEnd = day;
    });
    view.setTab(StatisticsScreen::entriesTab);
    store.navigateApp(AppSection::statistics);
}

} // namespace kavel
