// The statistics side of the main window: switching the sidebar section, the saved views, and
// editing an entry listed on a statistics screen over that screen and returning afterwards.
#include "store/WorklogStoreStatistics.h"

#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekDrafts.h"

#include "foundation/core/Unicode.h"

#include <algorithm>

namespace kavel {

namespace {

// The name as stored: trimmed, and none when blank or longer than the sidebar allows.
std::optional<QString> viewName(const QString& name)
{
    QString trimmed = unicode::trimmed(name);
    // The length is counted after trimming and in graphemes, so a letter with combining marks
    // counts once; a name of exactly 100 passes and one of 101 is refused.
    if (trimmed.isEmpty() || unicode::graphemeCount(trimmed) > 100)
        return std::nullopt;
    return trimmed;
}

} // namespace

bool WorklogStorePrivate::navigateApp(AppSection section)
{
    // The week draft is tested last because resolving it can have effects; when an earlier
    // condition refuses, the draft is not touched.
    if (m_dataOperationActive || m_isRestoring || m_sheets->quickCapturePresented() ||
        !m_weekDrafts->resolveWeekDraft())
        return false;
    if (m_weekReviewSession)
        closeWeekReview();
    // Called before the section changes, so a due return restores the day and the scroll offsets
    // first. With a block still expanded it does nothing.
    finishStatisticsEntryIfReady();
    leaveView();
    setAppSection(section);
    if (section == AppSection::weeklyReview) {
        // The week mode is set before the review opens in it.
        m_navigation->setTimelineMode(TimelineMode::week);
        openWeekReview();
    }
    return true;
}

bool WorklogStorePrivate::saveStatisticsView(const QString& name, const std::optional<QUuid>& replacing)
{
    const std::optional<QString> stored = viewName(name);
    if (!stored)
        return false;
    StatisticsConfiguration configuration = m_statisticsConfiguration;
    std::vector<SavedStatisticsView>& views = configuration.savedViews;
    // Without an id to replace, or with one that no longer exists, the search ends at views.end()
    // and the view is appended under a new id, so the save is not lost.
    const auto found = replacing ? std::find_if(views.begin(), views.end(),
                                                [&](const SavedStatisticsView& v) { return v.id == *replacing; })
                                 : views.end();
    if (found != views.end())
        *found = SavedStatisticsView{*replacing, *stored, m_statisticsQuery};
    else
        views.push_back(SavedStatisticsView{QUuid::createUuid(), *stored, m_statisticsQuery});
    setStatisticsConfiguration(std::move(configuration));
    schedulePersistence();
    return true;
}

void WorklogStorePrivate::deleteStatisticsView(const QUuid& id)
{
    StatisticsConfiguration configuration = m_statisticsConfiguration;
    // An unknown id removes nothing, yet the steps below still report the configuration and
    // schedule a save.
    std::erase_if(configuration.savedViews, [&](const SavedStatisticsView& v) { return v.id == id; });
    // The sidebar reloads its list whether or not the view was still there.
    assignAlways(m_statisticsConfiguration, std::move(configuration), Property::statisticsConfiguration);
    schedulePersistence();
}

// Changes the name only; the view keeps its stored query, unlike a save that replaces it. A
// refused name or an unknown id returns before anything is set or saved.
void WorklogStorePrivate::renameStatisticsView(const QUuid& id, const QString& name)
{
    const std::optional<QString> stored = viewName(name);
    if (!stored)
        return;
    StatisticsConfiguration configuration = m_statisticsConfiguration;
    std::vector<SavedStatisticsView>& views = configuration.savedViews;
    const auto found =
        std::find_if(views.begin(), views.end(), [&](const SavedStatisticsView& v) { return v.id == id; });
    if (found == views.end())
        return;
    found->name = *stored;
    setStatisticsConfiguration(std::move(configuration));
    schedulePersistence();
}

void WorklogStorePrivate::openStatisticsEntry(Date date, const TimeBlock& block)
{
    if (m_dataOperationActive || m_sheets->quickCapturePresented() || !m_weekDrafts->resolveWeekDraft())
        return;
    // The screen may list an entry that was deleted or moved to another day since.
    const std::vector<TimeBlock> onDay = blocks(date);
    if (std::none_of(onDay.begin(), onDay.end(), [&](const TimeBlock& b) { return b.id == block.id; }))
        return;
    // The day and the scroll offsets must be recorded before leaveView and the new selection
    // change them, since finishStatisticsEntryIfReady restores both.
    setStatisticsEntryOrigin(m_selection->selectedDate());
    assignAlways(m_statisticsEntryOffsets, m_navigation->scrollOffsets(), Property::statisticsEntryOffsets);
    leaveView();
    m_selection->setSelectedDate(m_calendar.startOfDay(date));
    // Opened last, once the previous view is left and the entry's day is selected.
    m_editors->openExpandedBlock(block.id);
}

// Can be called repeatedly: it waits while a change is pending, a block is expanded or a bulk
// entry draft exists, and after the return the cleared origin makes further calls do nothing.
void WorklogStorePrivate::finishStatisticsEntryIfReady()
{
    if (!m_statisticsEntryOrigin || m_pendingChanges->pendingChange() || m_editors->expandedBlockID() ||
        m_bulkEntry->bulkEntryDraft())
        return;
    m_selection->setSelectedDate(*m_statisticsEntryOrigin);
    setStatisticsEntryOrigin(std::nullopt);
    // The day is selected again before its offsets are restored.
    if (m_statisticsEntryOffsets)
        m_navigation->restoreScrollOffsets(*m_statisticsEntryOffsets);
    assignAlways(m_statisticsEntryOffsets, std::nullopt, Property::statisticsEntryOffsets);
}

// --- The facet

const StatisticsConfiguration& WorklogStoreStatistics::statisticsConfiguration() const
{
    return d.statisticsConfiguration();
}

void WorklogStoreStatistics::setStatisticsConfiguration(StatisticsConfiguration configuration)
{
    // This does not schedule a save, whereas saving, deleting and renaming a view do.
    d.setStatisticsConfiguration(std::move(configuration));
}

const StatisticsQuery& WorklogStoreStatistics::statisticsQuery() const
{
    return d.statisticsQuery();
}

const std::optional<Date>& WorklogStoreStatistics::statisticsEntryOrigin() const
{
    return d.statisticsEntryOrigin();
}

void WorklogStoreStatistics::setStatisticsQuery(StatisticsQuery query)
{
    d.setStatisticsQuery(std::move(query));
}

void WorklogStoreStatistics::setStatisticsEntryOrigin(std::optional<Date> date)
{
    d.setStatisticsEntryOrigin(date);
}

bool WorklogStoreStatistics::saveStatisticsView(const QString& name, const std::optional<QUuid>& replacing)
{
    return d.saveStatisticsView(name, replacing);
}

void WorklogStoreStatistics::deleteStatisticsView(const QUuid& id)
{
    d.deleteStatisticsView(id);
}

void WorklogStoreStatistics::renameStatisticsView(const QUuid& id, const QString& name)
{
    d.renameStatisticsView(id, name);
}

void WorklogStoreStatistics::openStatisticsEntry(Date date, const TimeBlock& block)
{
    d.openStatisticsEntry(date, block);
}

void WorklogStoreStatistics::finishStatisticsEntryIfReady()
{
    d.finishStatisticsEntryIfReady();
}

WorklogStoreStatistics storeStatistics(WorklogStore& store)
{
    return WorklogStoreStatistics(storeData(store));
}

const WorklogStoreStatistics storeStatistics(const WorklogStore& store)
{
    // The cast is needed because the facet stores a mutable reference; the const result offers
    // only the const getters.
    return WorklogStoreStatistics(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
