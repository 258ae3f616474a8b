/*
 * Stateless calculations for the companion's panel: they keep edited interval bounds in order,
 * turn project names into reference tokens, list the marked projects and count the finished
 * workdays of the week. Everything comes from the arguments and the store, and nothing is written
 * back.
 */
#include "companion/window/CompanionPanelLogic.h"

#include "store/WorklogStore.h"
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStoreCompanion.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreReferences.h"
#include "store/WorklogStoreSchedules.h"
#include "store/WorklogStoreStatistics.h"

#include <algorithm>

namespace kavel {

Date CompanionPanelLogic::distantFuture()
{
    // 4001-01-01 00:00 UTC, as far ahead as the stored distant past lies behind.
    return Date::fromSecondsSince2001(63113904000.0);
}

// Keeps a start between the previous interval's end and its own end. With a previous end of 10:00
// and an own end of 12:00, 9:30 becomes 10:00 and 12:30 becomes 12:00. An open end sets no limit,
// and an index out of range returns the request unchanged.
Date CompanionPanelLogic::limitedStart(const std::vector<CompanionInterval>& intervals, std::size_t index,
                                       Date requested)
{
    if (index >= intervals.size())
        return requested;
    const CompanionInterval& interval = intervals[index];
    const Date lower = index == 0 ? Date::distantPast() : intervals[index - 1].end.value_or(requested);
    const Date upper = interval.end.value_or(requested);
    return std::max(std::min(requested, upper), lower);
}

// The counterpart for ends: with a start of 10:00 and the next interval at 13:00, 9:00 becomes
// 10:00 and 14:00 becomes 13:00. The upper limit is applied last, so it wins if the two
// contradict.
Date CompanionPanelLogic::limitedEnd(const std::vector<CompanionInterval>& intervals, std::size_t index,
                                     Date requested)
{
    if (index >= intervals.size())
        return requested;
    const Date upper = index + 1 < intervals.size() ? intervals[index + 1].start : distantFuture();
    return std::min(std::max(requested, intervals[index].start), upper);
}

QString CompanionPanelLogic::appendingProject(const QString& references, const QString& name)
{
    QString part = WorklogReference::clean(name);
    // Backslashes go first, or the one added before a bracket would be doubled: A]B must become
    // #[A\]B].
    part.replace(u'\\', QStringLiteral("\\\\"));
    part.replace(u']', QStringLiteral("\\]"));
    const QString token = QStringLiteral("#[") + part + u']';
    return references.isEmpty() ? token : references + u' ' + token;
}

std::vector<WorklogReference> CompanionPanelLogic::markedProjects(const WorklogStore& store)
{
    const std::set<QString>& marked = storeStatistics(store).statisticsConfiguration().projectTagIDs;
    std::vector<WorklogReference> projects;
    if (marked.empty())
        return projects;
    for (WorklogReference& reference : storeReferences(store).references(ReferenceKind::project)) {
        // Marked IDs without a matching project reference drop out here.
        if (marked.contains(reference.id()))
            projects.push_back(std::move(reference));
    }
    return projects;
}

// Counts Monday up to today, so a Wednesday gives a total of at most 3. Days without a work window
// count in neither number.
CompanionPanelLogic::WeekProgress CompanionPanelLogic::completedWeek(const WorklogStore& store, Date now)
{
    const Calendar& calendar = store.calendar();
    const QDate today = calendar.localDate(now);
    const QDate monday = Calendar::startOfIsoWeek(today);
    WeekProgress progress;
    for (int i = 0; i < 7; ++i) {
        const QDate day = monday.addDays(i);
        if (day > today)
            break;
        const std::optional<Date> start = calendar.firstInstant(day);
        if (!start)
            continue;
        if (!storeSchedules(store).workWindow(*start))
            continue;
        ++progress.total;
        // Taken from the calendar rather than by adding 24 hours, as days with a clock change are
        // shorter or longer.
        const Date next = calendar.startOfDay(day.addDays(1));
        bool touched = false;
        for (const CompanionSession& session : storeCompanion(store).companionJournal().sessions) {
            touched = touched || std::any_of(session.intervals.begin(), session.intervals.end(),
                                             [&](const CompanionInterval& interval) {
                                                 // An interval ending exactly at midnight does not
                                                 // touch the following day; an open one reaches to
                                                 // now.
                                                 return interval.start < next && interval.end.value_or(now) > *start;
                                             });
        }
        const TimeSummary summary = storeDayQueries(store).summary(*start, now);
        // A saving error belongs to no single day, so while it lasts no day counts as done.
        if (!touched && summary.parallel == 0 && summary.pauseConflict == 0 && summary.missing == 0 &&
            summary.unreviewed == 0 && !storeBanners(store).persistenceErrorMessage())
            ++progress.done;
    }
    return progress;
}

} // namespace kavel
