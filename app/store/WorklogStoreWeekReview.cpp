// The week-close review: its session, its data, the ways from the review into one day and the
// way back once whatever the review opened has closed.
#include "store/WorklogStoreWeekReview.h"

#include "store/WorklogStoreBulkEntry.h"
#include "store/WorklogStoreEditors.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekDrafts.h"

#include "workflows/model/WeekReportContext.h"

namespace kavel {

// Writes the route into the open session in place and notifies whether or not it changed. The
// session is dereferenced unchecked, so a caller has to make sure that one is open.
void WorklogStorePrivate::setWeekReviewRoute(WeekReviewSession::Route route)
{
    m_weekReviewSession->route = route;
    notify(Property::weekReviewSession);
}

void WorklogStorePrivate::openWeekReview()
{
    // resolveWeekDraft() stands last because it may ask the user; the question then only comes up
    // when nothing else keeps the review from opening.
    if (m_navigation->timelineMode() != TimelineMode::week || m_weekReviewSession || m_dataOperationActive ||
        m_sheets->quickCapturePresented() || m_pendingChanges->pendingChange() || !m_weekDrafts->resolveWeekDraft())
        return;
    // The first call fetches the callback, which may be unset; the second pair of parentheses runs
    // it.
    if (m_editors->commitActiveEditor())
        m_editors->commitActiveEditor()();
    flushPersistence();
    importVisibleWeek();
    clearTransientState();
    // The date and both scroll offsets are taken at opening. closeWeekReview() and
    // resumeWeekReviewIfReady() hand them to showWeek(), so the user lands where the review began,
    // whichever day was visited in between.
    setWeekReviewSession(WeekReviewSession{WorklogWeek(m_selection->selectedDate(), m_calendar),
                                           m_selection->selectedDate(), m_navigation->weekScrollOffset(),
                                           m_navigation->weekHorizontalOffset(), WeekReviewSession::Route::review});
}

void WorklogStorePrivate::closeWeekReview()
{
    if (!m_weekReviewSession || !m_weekDrafts->resolveWeekDraft())
        return;
    clearTransientState();
    // A copy, so that the origin values hold even if the session changes while the week is being
    // shown.
    const WeekReviewSession session = *m_weekReviewSession;
    m_navigation->showWeek(session.originDate, session.verticalOffset, session.horizontalOffset);
    setWeekReviewSession(std::nullopt);
    if (m_appSection == AppSection::weeklyReview)
        setAppSection(AppSection::timeline);
}

// The builder fetches each day's blocks, open slots and summary through the three callbacks.
// Nothing is cached here, so every call reflects the store's present state.
std::optional<WeekReview> WorklogStorePrivate::weekReview(Date now) const
{
    if (!m_weekReviewSession)
        return std::nullopt;
    return WeekReview::build(
        m_weekReviewSession->week, now, m_calendar, [this](Date day) { return blocks(day); },
        [this](Date day, Date at) { return openSlots(day, at); },
        [this](Date day, Date at) { return summary(day, at); });
}

// Shared first step of the ways into a day. On false the route and the view are still those of the
// review, and the caller must not open anything.
bool WorklogStorePrivate::enterWeekReviewDay(Date date)
{
    // Drafts are settled before the view changes, so that a kept draft keeps its view too.
    if (!m_weekReviewSession || m_dataOperationActive || m_isRestoring || m_sheets->quickCapturePresented() ||
        !m_weekDrafts->resolveWeekDraft())
        return false;
    // The route leaves the review before the navigation moves, so weekReviewShowsItself() is
    // already false while the day is being selected.
    setWeekReviewRoute(WeekReviewSession::Route::editor);
    m_navigation->showSingleDay();
    m_navigation->selectDay(date);
    // The back button then leads to the review, not to a plain week.
    m_navigation->setWeekReturnDate(m_weekReviewSession ? std::optional<Date>(m_weekReviewSession->week.start)
                                                        : std::nullopt);
    return true;
}

// An open session is not enough: this is false on the editor and report routes. It guards every
// way out of the review, so a second one cannot start while the first is under way.
bool WorklogStorePrivate::weekReviewShowsItself() const
{
    return m_weekReviewSession && m_weekReviewSession->route == WeekReviewSession::Route::review;
}

void WorklogStorePrivate::openWeekReviewGap(const WeekReview::Gap& gap)
{
    if (!weekReviewShowsItself())
        return;
    if (enterWeekReviewDay(gap.date))
        createFromSlot(gap.slot);
}

void WorklogStorePrivate::openWeekReviewEntry(const WeekReview::Entry& entry)
{
    if (!weekReviewShowsItself())
        return;
    if (!enterWeekReviewDay(entry.date))
        return;
    m_editors->openExpandedBlock(entry.block.id);
    // If no expanded block came up, no child is presented and the review returns at once.
    // Otherwise this call does nothing, and the review waits for a later one.
    resumeWeekReviewIfReady();
}

void WorklogStorePrivate::fillWeekReviewDay(Date date, Date now)
{
    if (!weekReviewShowsItself())
        return;
    if (!enterWeekReviewDay(date))
        return;
    // Works on the day that enterWeekReviewDay() has just selected, so it must not run before it.
    // If no draft results, the next call leads straight back to the review.
    m_bulkEntry->openBulkEntry(now);
    resumeWeekReviewIfReady();
}

void WorklogStorePrivate::resumeWeekReviewIfReady()
{
    // Open children are tested before drafts are resolved, so a user still working in an editor is
    // not asked about it.
    if (!m_weekReviewSession || m_weekReviewSession->route == WeekReviewSession::Route::review ||
        weekReviewChildPresented() || !m_weekDrafts->resolveWeekDraft())
        return;
    const WeekReviewSession session = *m_weekReviewSession;
    m_navigation->showWeek(session.originDate, session.verticalOffset, session.horizontalOffset);
    // Tested again because showWeek() ran in between, and setWeekReviewRoute() needs a session.
    if (m_weekReviewSession)
        setWeekReviewRoute(WeekReviewSession::Route::review);
}

void WorklogStorePrivate::openWeekReviewReport()
{
    if (!weekReviewShowsItself())
        return;
    // The route comes first, so that weekReportContext() already has the week when the report is
    // presented.
    setWeekReviewRoute(WeekReviewSession::Route::report);
    m_sheets->setReportPresented(true);
}

std::optional<WeekReportContext> WorklogStorePrivate::weekReportContext() const
{
    if (!m_weekReviewSession || m_weekReviewSession->route != WeekReviewSession::Route::report)
        return std::nullopt;
    return WeekReportContext{m_weekReviewSession->week, m_reportPreferences.includeNotes};
}

// Decides when resumeWeekReviewIfReady() may go back. Anything new that the review can open has to
// be added here, or the review would return while it is still open.
bool WorklogStorePrivate::weekReviewChildPresented() const
{
    return m_pendingChanges->pendingChange() || m_bulkEntry->bulkEntryDraft() || m_editors->expandedBlockID() ||
           m_editors->reviewIDs() || m_sheets->reportPresented();
}

// --- The facet

const std::optional<WeekReviewSession>& WorklogStoreWeekReview::weekReviewSession() const
{
    // The facet keeps no state of its own; its methods forward to the store's data, so several
    // views over one store see the same session.
    return d.weekReviewSession();
}

void WorklogStoreWeekReview::setWeekReviewSession(std::optional<WeekReviewSession> session)
{
    d.setWeekReviewSession(std::move(session));
}

void WorklogStoreWeekReview::openWeekReview()
{
    d.openWeekReview();
}

void WorklogStoreWeekReview::closeWeekReview()
{
    d.closeWeekReview();
}

std::optional<WeekReview> WorklogStoreWeekReview::weekReview(Date now) const
{
    return d.weekReview(now);
}

void WorklogStoreWeekReview::openWeekReviewGap(const WeekReview::Gap& gap)
{
    d.openWeekReviewGap(gap);
}

void WorklogStoreWeekReview::openWeekReviewEntry(const WeekReview::Entry& entry)
{
    d.openWeekReviewEntry(entry);
}

void WorklogStoreWeekReview::fillWeekReviewDay(Date date, Date now)
{
    d.fillWeekReviewDay(date, now);
}

void WorklogStoreWeekReview::resumeWeekReviewIfReady()
{
    d.resumeWeekReviewIfReady();
}

void WorklogStoreWeekReview::openWeekReviewReport()
{
    d.openWeekReviewReport();
}

std::optional<WeekReportContext> WorklogStoreWeekReview::weekReportContext() const
{
    return d.weekReportContext();
}

bool WorklogStoreWeekReview::weekReviewChildPresented() const
{
    return d.weekReviewChildPresented();
}

WorklogStoreWeekReview storeWeekReview(WorklogStore& store)
{
    return WorklogStoreWeekReview(storeData(store));
}

const WorklogStoreWeekReview storeWeekReview(const WorklogStore& store)
{
    // The view holds a non-const reference, hence the cast; the const return type leaves only the
    // const methods callable on the result.
    return WorklogStoreWeekReview(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
