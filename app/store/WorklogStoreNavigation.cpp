// Choosing the shown day and view: selecting and stepping days, the day and week timelines and
// the day presentations, entering a day from an overview and going back to it.
#include "store/WorklogStoreNavigation.h"

#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSheets.h"

#include "domain/timeline/MinuteArithmetic.h"
#include "foundation/l10n/AppLocalization.h"
#include "timeline/model/WorklogWeek.h"

#include <algorithm>

namespace kavel {

void WorklogStorePrivate::leaveView()
{
    // Nothing half edited may carry over into another day or view.
    if (m_commitActiveEditor)
        m_commitActiveEditor();
    flushPersistence();
    clearTransientState();
}

void WorklogStorePrivate::selectDay(Date date)
{
    if (m_dataOperationActive || m_isRestoring || m_sheets->quickCapturePresented() || !resolveWeekDraft())
        return;
    leaveView();
    setSelectedDate(m_calendar.startOfDay(date));
    if (!m_calendarIntegrationPrepared)
        return;
    if (timelineShowsSeveralDays())
        importVisibleWeek();
    else
        importSelectedCalendarEvents();
}

void WorklogStorePrivate::navigateDay(int days)
{
    const Date target = m_calendar.startOfDay(m_selectedDate, days);
    selectDay(target.isFinite() ? target : m_selectedDate);
}

void WorklogStorePrivate::navigatePeriod(int steps)
{
    const Date before = m_selectedDate;
    if (m_timelineMode == TimelineMode::day && m_dayPresentation != DayPresentation::single && steps != 0) {
        // Both multi-day views step by one working day, whatever the number of steps.
        const std::vector<Date> around = dates(DayPresentation::surrounding, m_selectedDate, m_calendar,
                                               [this](Date day) { return workWindow(day).has_value(); });
        selectDay(steps < 0 ? around.front() : around.back());
    } else {
        navigateDay(m_timelineMode == TimelineMode::week ? steps * 7 : steps);
    }
    if (!(m_selectedDate == before) && timelineShowsSeveralDays())
        setWeekScrollOffset(0);
}

void WorklogStorePrivate::setTimelineMode(TimelineMode mode)
{
    if (mode == m_timelineMode)
        return;
    if (m_dataOperationActive || m_sheets->quickCapturePresented() || m_pendingChange || !resolveWeekDraft())
        return;
    leaveView();
    assign(m_timelineMode, mode, Property::timelineMode);
    setWeekReturnDate(std::nullopt);
    if (timelineShowsSeveralDays())
        importVisibleWeek();
}

void WorklogStorePrivate::setDayPresentation(DayPresentation presentation)
{
    if (presentation == m_dayPresentation)
        return;
    if (m_dataOperationActive || m_sheets->quickCapturePresented() || m_isRestoring || m_pendingChange ||
        !resolveWeekDraft())
        return;
    leaveView();
    assign(m_dayPresentation, presentation, Property::dayPresentation);
    setWeekReturnDate(std::nullopt);
    setWeekScrollOffset(0);
    if (timelineShowsSeveralDays())
        importVisibleWeek();
}

void WorklogStorePrivate::enterWeekDay(Date date, const std::optional<QUuid>& blockID,
                                       const std::optional<OpenSlot>& slot)
{
    // A restore would refuse the day after the view had switched already.
    if (m_dataOperationActive || m_isRestoring || m_sheets->quickCapturePresented() || m_pendingChange ||
        !resolveWeekDraft())
        return;
    const Date returnDay =
        m_timelineMode == TimelineMode::week ? WorklogWeek(m_selectedDate, m_calendar).start : m_selectedDate;
    assign(m_overviewReturnMode, m_timelineMode, Property::overviewReturnMode);
    assign(m_overviewReturnPresentation, m_dayPresentation, Property::overviewReturnPresentation);
    assign(m_timelineMode, TimelineMode::day, Property::timelineMode);
    assign(m_dayPresentation, DayPresentation::single, Property::dayPresentation);
    selectDay(date);
    setWeekReturnDate(returnDay);
    if (blockID)
        openExpandedBlock(*blockID);
    else if (slot)
        createFromSlot(*slot);
}

void WorklogStorePrivate::returnToWeek()
{
    if (m_weekReviewSession) {
        if (!resolveWeekDraft())
            return;
        clearTransientState();
        resumeWeekReviewIfReady();
        return;
    }
    if (!m_weekReturnDate || m_dataOperationActive || m_isRestoring || m_sheets->quickCapturePresented() ||
        m_pendingChange || !resolveWeekDraft())
        return;
    const Date returnDay = *m_weekReturnDate;
    assign(m_timelineMode, m_overviewReturnMode, Property::timelineMode);
    assign(m_dayPresentation, m_overviewReturnPresentation, Property::dayPresentation);
    selectDay(returnDay);
    setWeekReturnDate(std::nullopt);
}

QString WorklogStorePrivate::overviewReturnLabel() const
{
    if (m_weekReviewSession)
        return l10n(u"Zurück zur Wochenprüfung");
    if (m_overviewReturnMode == TimelineMode::week)
        return l10n(u"Zurück zur Woche");
    return l10n(u"Zurück zur Dreitagesansicht");
}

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
    return {std::max<std::int64_t>(0, lower), std::min<std::int64_t>(1440, upper)};
}

MinuteRange WorklogStorePrivate::visibleTimelineRange() const
{
    return timelineRange(visibleTimelineDates());
}

QString WorklogStorePrivate::dateID(Date date) const
{
    const QDate day = m_calendar.localDate(date);
    return QString::asprintf("%04d-%02d-%02d", day.year(), day.month(), day.day());
}

std::vector<TimeBlock> WorklogStorePrivate::blocks() const
{
    return blocks(m_selectedDate);
}

void WorklogStorePrivate::setBlocks(std::vector<TimeBlock> blocks)
{
    storeDayBlocks(m_calendar.startOfDay(m_selectedDate), std::move(blocks));
}

// --- The facet

TimelineMode WorklogStoreNavigation::timelineMode() const
{
    return d.timelineMode();
}

DayPresentation WorklogStoreNavigation::dayPresentation() const
{
    return d.dayPresentation();
}

const std::optional<Date>& WorklogStoreNavigation::weekReturnDate() const
{
    return d.weekReturnDate();
}

double WorklogStoreNavigation::dayScrollOffset() const
{
    return d.dayScrollOffset();
}

double WorklogStoreNavigation::dayHorizontalOffset() const
{
    return d.dayHorizontalOffset();
}

double WorklogStoreNavigation::weekScrollOffset() const
{
    return d.weekScrollOffset();
}

double WorklogStoreNavigation::weekHorizontalOffset() const
{
    return d.weekHorizontalOffset();
}

const std::optional<Date>& WorklogStoreNavigation::dayTimelineInitializedDate() const
{
    return d.dayTimelineInitializedDate();
}

const QUuid& WorklogStoreNavigation::dayTimelineNowRequest() const
{
    return d.dayTimelineNowRequest();
}

const QUuid& WorklogStoreNavigation::timelineScrollRestoreToken() const
{
    return d.timelineScrollRestoreToken();
}

void WorklogStoreNavigation::setTimelineMode(TimelineMode mode)
{
    d.setTimelineMode(mode);
}

void WorklogStoreNavigation::setDayPresentation(DayPresentation presentation)
{
    d.setDayPresentation(presentation);
}

void WorklogStoreNavigation::setWeekReturnDate(std::optional<Date> date)
{
    d.setWeekReturnDate(date);
}

void WorklogStoreNavigation::setDayScrollOffset(double offset)
{
    d.setDayScrollOffset(offset);
}

void WorklogStoreNavigation::setDayHorizontalOffset(double offset)
{
    d.setDayHorizontalOffset(offset);
}

void WorklogStoreNavigation::setWeekScrollOffset(double offset)
{
    d.setWeekScrollOffset(offset);
}

void WorklogStoreNavigation::setWeekHorizontalOffset(double offset)
{
    d.setWeekHorizontalOffset(offset);
}

void WorklogStoreNavigation::setDayTimelineInitializedDate(std::optional<Date> date)
{
    d.setDayTimelineInitializedDate(date);
}

void WorklogStoreNavigation::setDayTimelineNowRequest(QUuid request)
{
    d.setDayTimelineNowRequest(request);
}

void WorklogStoreNavigation::setTimelineScrollRestoreToken(QUuid token)
{
    d.setTimelineScrollRestoreToken(token);
}

bool WorklogStoreNavigation::gapsCollapsed() const
{
    return d.gapsCollapsed();
}

std::vector<Date> WorklogStoreNavigation::visibleTimelineDates() const
{
    return d.visibleTimelineDates();
}

void WorklogStoreNavigation::selectDay(Date date)
{
    d.selectDay(date);
}

void WorklogStoreNavigation::navigateDay(int days)
{
    d.navigateDay(days);
}

void WorklogStoreNavigation::navigatePeriod(int steps)
{
    d.navigatePeriod(steps);
}

void WorklogStoreNavigation::enterWeekDay(Date date, const std::optional<QUuid>& blockID,
                                          const std::optional<OpenSlot>& slot)
{
    d.enterWeekDay(date, blockID, slot);
}

void WorklogStoreNavigation::returnToWeek()
{
    d.returnToWeek();
}

QString WorklogStoreNavigation::overviewReturnLabel() const
{
    return d.overviewReturnLabel();
}

MinuteRange WorklogStoreNavigation::visibleTimelineRange() const
{
    return d.visibleTimelineRange();
}

void WorklogStoreNavigation::adaptGapsPanel(double width)
{
    d.adaptGapsPanel(width);
}

void WorklogStoreNavigation::toggleGapsPanel()
{
    d.toggleGapsPanel();
}

WorklogStoreNavigation storeNavigation(WorklogStore& store)
{
    return WorklogStoreNavigation(storeData(store));
}

const WorklogStoreNavigation storeNavigation(const WorklogStore& store)
{
    return WorklogStoreNavigation(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
