// Choosing the shown day and view: selecting and stepping days, the day and week timelines and
// the day presentations, entering a day from an overview and going back to it.
#include "store/WorklogStoreNavigation.h"

#include "store/WorklogStoreEditors.h"
#include "store/WorklogStorePendingChanges.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSelection.h"
#include "store/WorklogStoreSheets.h"
#include "store/WorklogStoreWeekDrafts.h"

#include "domain/timeline/MinuteArithmetic.h"
#include "foundation/l10n/AppLocalization.h"
#include "timeline/model/WorklogWeek.h"

#include <algorithm>

namespace kavel {

using Property = WorklogStoreProperty;

// Ends work on the current day or view. The order matters: the commit may still change blocks, the
// flush then saves them, and only then is the editing state cleared. Asks nothing itself, so its
// callers in this file resolve the week draft first.
void WorklogStorePrivate::leaveView()
{
    // Nothing half edited may carry over into another day or view.
    if (m_editors->commitActiveEditor())
        m_editors->commitActiveEditor()();
    // Must follow the commit, or the save would miss what the open editor has just written.
    flushPersistence();
    clearTransientState();
}

// Starts from 08:00 to 18:00 and only ever widens. A window of 450 to 1020 with a block of 1085 to
// 1130 gives 450 to 1140: the window lowers the start unrounded, its earlier end changes nothing,
// and the block's end goes up to the full hour.
MinuteRange WorklogStorePrivate::timelineRange(const std::vector<Date>& dates) const
{
    // Windows count as they are; blocks widen the range to whole hours.
    std::int64_t lower = 480;
    std::int64_t upper = 1080;
    for (const Date& date : dates) {
        if (const std::optional<WorkWindow> window = workWindow(date)) {
            lower = std::min(lower, window->startMinute);
            upper = std::max(upper, window->endMinute);
        }
        for (const TimeBlock& block : blocks(date)) {
            lower = std::min(lower, saturating::hourBelow(block.startMinute));
            upper = std::max(upper, saturating::hourAbove(block.endMinute));
        }
    }
    // Keeps the result inside one day, even when a block reaches below minute 0 or beyond 1440.
    return {std::max<std::int64_t>(0, lower), std::min<std::int64_t>(1440, upper)};
}

// The day as the store's calendar sees it, not UTC. Month and day are padded to two digits, so
// that ids with four-digit years sort as text in date order.
QString WorklogStorePrivate::dateID(Date date) const
{
    const QDate day = m_calendar.localDate(date);
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

std::vector<TimeBlock> WorklogStorePrivate::blocks() const
{
    return blocks(m_selection->selectedDate());
}

// Files the list under the start of the selected day, the same form of key that
// confirmPendingChange uses.
void WorklogStorePrivate::setBlocks(std::vector<TimeBlock> blocks)
{
    storeDayBlocks(m_calendar.startOfDay(m_selection->selectedDate()), std::move(blocks));
}

// --- The owner

void WorklogStoreNavigation::selectDay(Date date)
{
    WorklogStorePrivate& s = m_store;
    // The draft resolution stands last because it can involve the user: it runs only when nothing
    // else already refuses the move.
    if (s.m_dataOperationActive || s.m_isRestoring || s.m_sheets->quickCapturePresented() ||
        !s.m_weekDrafts->resolveWeekDraft())
        return;
    // Runs while the old day is still selected, because blocks() and setBlocks() work on whatever
    // day is selected at that moment.
    s.leaveView();
    s.m_selection->setSelectedDate(s.m_calendar.startOfDay(date));
    // The day is selected even before the calendar integration is ready; only the import is left
    // out.
    if (!s.m_calendarIntegrationPrepared)
        return;
    if (timelineShowsSeveralDays())
        s.importVisibleWeek();
    else
        s.importSelectedCalendarEvents();
}

void WorklogStoreNavigation::navigateDay(int days)
{
    const Date selected = m_store.m_selection->selectedDate();
    const Date target = m_store.m_calendar.startOfDay(selected, days);
    // A target that is not finite falls back to the current day. That still goes through
    // selectDay, so open edits are settled all the same.
    selectDay(target.isFinite() ? target : selected);
}

void WorklogStoreNavigation::navigatePeriod(int steps)
{
    WorklogStorePrivate& s = m_store;
    const Date before = s.m_selection->selectedDate();
    // A step count of 0 has no direction and takes the other branch, where it selects the current
    // day again.
    if (m_timelineMode == TimelineMode::day && m_dayPresentation != DayPresentation::single && steps != 0) {
        // Both multi-day views step by one working day, whatever the number of steps.
        const std::vector<Date> around = dates(DayPresentation::surrounding, before, s.m_calendar,
                                               [&s](Date day) { return s.workWindow(day).has_value(); });
        selectDay(steps < 0 ? around.front() : around.back());
    } else {
        // In the week mode the weekday stays the same: 2 steps move 14 days.
        navigateDay(m_timelineMode == TimelineMode::week ? steps * 7 : steps);
    }
    // selectDay may have refused, so the dates are compared: the scroll position is reset only
    // when the day really moved.
    if (!(s.m_selection->selectedDate() == before) && timelineShowsSeveralDays())
        setWeekScrollOffset(0);
}

void WorklogStoreNavigation::setTimelineMode(TimelineMode mode)
{
    WorklogStorePrivate& s = m_store;
    // Choosing the mode already shown changes nothing, so the way back to an overview survives it.
    if (mode == m_timelineMode)
        return;
    if (s.m_dataOperationActive || s.m_sheets->quickCapturePresented() || s.m_pendingChanges->pendingChange() ||
        !s.m_weekDrafts->resolveWeekDraft())
        return;
    // Before the mode changes, so that the open editor is committed in the view it belongs to.
    s.leaveView();
    s.assign(m_timelineMode, mode, Property::timelineMode);
    // A view chosen by hand replaces the overview that returnToWeek would have led to.
    setWeekReturnDate(std::nullopt);
    if (timelineShowsSeveralDays())
        s.importVisibleWeek();
}

void WorklogStoreNavigation::setDayPresentation(DayPresentation presentation)
{
    WorklogStorePrivate& s = m_store;
    if (presentation == m_dayPresentation)
        return;
    if (s.m_dataOperationActive || s.m_sheets->quickCapturePresented() || s.m_isRestoring ||
        s.m_pendingChanges->pendingChange() || !s.m_weekDrafts->resolveWeekDraft())
        return;
    s.leaveView();
    s.assign(m_dayPresentation, presentation, Property::dayPresentation);
    setWeekReturnDate(std::nullopt);
    // The week offset also serves the multi-day presentations, and a position saved for other days
    // would not fit the new ones.
    setWeekScrollOffset(0);
    if (timelineShowsSeveralDays())
        s.importVisibleWeek();
}

// Decides in selectDay whether a whole span or just the selected day is imported, so mode and
// presentation must be set before selectDay is called.
bool WorklogStoreNavigation::timelineShowsSeveralDays() const
{
    return m_timelineMode == TimelineMode::week || m_dayPresentation != DayPresentation::single;
}

void WorklogStoreNavigation::enterWeekDay(Date date, const std::optional<QUuid>& blockID,
                                          const std::optional<OpenSlot>& slot)
{
    WorklogStorePrivate& s = m_store;
    // A restore would refuse the day after the view had switched already.
    if (s.m_dataOperationActive || s.m_isRestoring || s.m_sheets->quickCapturePresented() ||
        s.m_pendingChanges->pendingChange() || !s.m_weekDrafts->resolveWeekDraft())
        return;
    const Date selected = s.m_selection->selectedDate();
    // From a week the way back leads to its first day, whichever day was selected; from a
    // multi-day view it leads to the selected day itself.
    const Date returnDay = m_timelineMode == TimelineMode::week ? WorklogWeek(selected, s.m_calendar).start : selected;
    // Mode and presentation are remembered here because the next assignments overwrite them.
    s.assign(m_overviewReturnMode, m_timelineMode, Property::overviewReturnMode);
    s.assign(m_overviewReturnPresentation, m_dayPresentation, Property::overviewReturnPresentation);
    // Switched before selectDay, which then imports the events of this one day only.
    s.assign(m_timelineMode, TimelineMode::day, Property::timelineMode);
    s.assign(m_dayPresentation, DayPresentation::single, Property::dayPresentation);
    selectDay(date);
    // Without this date returnToWeek does nothing outside a week review.
    setWeekReturnDate(returnDay);
    // The block wins when both a block and a slot are given.
    if (blockID)
        s.m_editors->openExpandedBlock(*blockID);
    else if (slot)
        s.createFromSlot(*slot);
}

void WorklogStoreNavigation::returnToWeek()
{
    WorklogStorePrivate& s = m_store;
    // An open week review comes first: it is resumed, and the remembered overview stays untouched.
    if (s.m_weekReviewSession) {
        if (!s.m_weekDrafts->resolveWeekDraft())
            return;
        s.clearTransientState();
        s.resumeWeekReviewIfReady();
        return;
    }
    if (!m_weekReturnDate || s.m_dataOperationActive || s.m_isRestoring || s.m_sheets->quickCapturePresented() ||
        s.m_pendingChanges->pendingChange() || !s.m_weekDrafts->resolveWeekDraft())
        return;
    const Date returnDay = *m_weekReturnDate;
    // The overview is restored before the day is selected, so that selectDay imports all its days.
    s.assign(m_timelineMode, m_overviewReturnMode, Property::timelineMode);
    s.assign(m_dayPresentation, m_overviewReturnPresentation, Property::dayPresentation);
    selectDay(returnDay);
    // The way back is used up; a second call finds no date and stops.
    setWeekReturnDate(std::nullopt);
}

QString WorklogStoreNavigation::overviewReturnLabel() const
{
    if (m_store.m_weekReviewSession)
        return l10n(u"Zurück zur Wochenprüfung");
    // Follows the mode that enterWeekDay stored, not the one shown now.
    if (m_overviewReturnMode == TimelineMode::week)
        return l10n(u"Zurück zur Woche");
    return l10n(u"Zurück zur Dreitagesansicht");
}

// Neither settles edits nor selects a day; that is left to the caller.
void WorklogStoreNavigation::showSingleDay()
{
    m_store.assign(m_timelineMode, TimelineMode::day, Property::timelineMode);
    m_store.assign(m_dayPresentation, DayPresentation::single, Property::dayPresentation);
}

void WorklogStoreNavigation::showWeek(Date origin, double verticalOffset, double horizontalOffset)
{
    // Set ahead of selectDay, so that the whole week is imported and not just the origin.
    m_store.assign(m_timelineMode, TimelineMode::week, Property::timelineMode);
    selectDay(origin);
    setWeekReturnDate(std::nullopt);
    setWeekScrollOffset(verticalOffset);
    setWeekHorizontalOffset(horizontalOffset);
}

std::vector<Date> WorklogStoreNavigation::visibleTimelineDates() const
{
    const WorklogStorePrivate& s = m_store;
    const Date selected = s.m_selection->selectedDate();
    if (m_timelineMode == TimelineMode::week)
        return WorklogWeek(selected, s.m_calendar).dates;
    // A day counts as a working day when it has a work window.
    return dates(m_dayPresentation, selected, s.m_calendar, [&s](Date day) { return s.workWindow(day).has_value(); });
}

MinuteRange WorklogStoreNavigation::visibleTimelineRange() const
{
    return m_store.timelineRange(visibleTimelineDates());
}

void WorklogStoreNavigation::setWeekReturnDate(std::optional<Date> date)
{
    m_store.assign(m_weekReturnDate, date, Property::weekReturnDate);
}

void WorklogStoreNavigation::setDayScrollOffset(double offset)
{
    m_store.assign(m_dayScrollOffset, offset, Property::dayScrollOffset);
}

void WorklogStoreNavigation::setDayHorizontalOffset(double offset)
{
    m_store.assign(m_dayHorizontalOffset, offset, Property::dayHorizontalOffset);
}

void WorklogStoreNavigation::setWeekScrollOffset(double offset)
{
    m_store.assign(m_weekScrollOffset, offset, Property::weekScrollOffset);
}

void WorklogStoreNavigation::setWeekHorizontalOffset(double offset)
{
    m_store.assign(m_weekHorizontalOffset, offset, Property::weekHorizontalOffset);
}

void WorklogStoreNavigation::setDayTimelineInitializedDate(std::optional<Date> date)
{
    m_store.assign(m_dayTimelineInitializedDate, date, Property::dayTimelineInitializedDate);
}

void WorklogStoreNavigation::setDayTimelineNowRequest(QUuid request)
{
    m_store.assign(m_dayTimelineNowRequest, request, Property::dayTimelineNowRequest);
}

void WorklogStoreNavigation::setTimelineScrollRestoreToken(QUuid token)
{
    m_store.assign(m_timelineScrollRestoreToken, token, Property::timelineScrollRestoreToken);
}

TimelineScrollOffsets WorklogStoreNavigation::scrollOffsets() const
{
    // The order must match the fields of TimelineScrollOffsets. All four are doubles, so a swapped
    // pair would compile unnoticed.
    return {m_dayScrollOffset, m_dayHorizontalOffset, m_weekScrollOffset, m_weekHorizontalOffset};
}

void WorklogStoreNavigation::restoreScrollOffsets(const TimelineScrollOffsets& offsets)
{
    setDayScrollOffset(offsets.dayVertical);
    setDayHorizontalOffset(offsets.dayHorizontal);
    setWeekScrollOffset(offsets.weekVertical);
    setWeekHorizontalOffset(offsets.weekHorizontal);
    // Comes last, so that a timeline reacting to the token already finds the new offsets. A fresh
    // id differs from the previous one even when the offsets are the same.
    setTimelineScrollRestoreToken(QUuid::createUuid());
}

void WorklogStoreNavigation::adaptGapsPanel(double width)
{
    if (m_gapsManuallyChosen)
        return;
    // A width of 1099 collapses the panel, 1100 opens it.
    m_store.assign(m_gapsCollapsed, width < 1100, Property::gapsCollapsed);
}

void WorklogStoreNavigation::toggleGapsPanel()
{
    // From here on adaptGapsPanel leaves the panel alone, whatever the width.
    m_store.assign(m_gapsManuallyChosen, true, Property::gapsManuallyChosen);
    m_store.assign(m_gapsCollapsed, !m_gapsCollapsed, Property::gapsCollapsed);
}

void WorklogStoreNavigation::expandGapsPanel()
{
    // While the user has not chosen, the next adaptGapsPanel may collapse the panel again.
    m_store.assign(m_gapsCollapsed, false, Property::gapsCollapsed);
}

WorklogStoreNavigation& storeNavigation(WorklogStore& store)
{
    // The store keeps ownership; the reference must not outlive it.
    return *storeData(store).m_navigation;
}

const WorklogStoreNavigation& storeNavigation(const WorklogStore& store)
{
    return *storeData(store).m_navigation;
}

} // namespace kavel
