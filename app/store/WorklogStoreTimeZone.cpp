// Moving the log to a new time zone: every day keeps its calendar date and its clock minutes.
#include "store/WorklogStoreBanners.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSavingState.h"
#include "store/WorklogStoreSelection.h"

#include <QDateTime>

namespace kavel {

bool WorklogStorePrivate::refreshTimeZone(const Calendar& calendar)
{
    if (calendar.timeZone() == m_calendar.timeZone())
        return true;
    // Never under an open edit; the heartbeat asks again.
    if (busy())
        return false;

    const WorklogSnapshot old = snapshot();
    WorklogSnapshot local;
    try {
        local = old.localizedDays(calendar);
    } catch (const std::exception& error) {
        // Shown through the banner text without leaving normal mode; the next heartbeat retries.
        m_banners->setPersistenceErrorMessage(persistenceFailureMessage(error));
        return false;
    }
    // The selected calendar day has to exist in the new zone too (a zone that crosses the date
    // line skips a whole day); otherwise the selection would land on no day at all.
    const QDate selectedDay = m_calendar.localDate(m_selection->selectedDate());
    if (!calendar.firstInstant(selectedDay))
        return false;

    // Once more in the old zone, so that the stored log and the day keys stay consistent.
    flushPersistence();

    setDays(local.days);
    setCalendarSuppressions(local.calendarSuppressions);
    setWorkSchedules(local.workSchedules.value_or(std::vector<EffectiveWorkSchedule>{}));
    setDayWorkOverrides(local.dayWorkOverrides.value_or(std::map<Date, DayWorkOverride>{}));
    // Saved statistics views keep their custom days too: their dates are day starts as well.
    setStatisticsConfiguration(local.statisticsConfiguration.value_or(StatisticsConfiguration{}));
    assign(m_calendar, calendar, Property::calendar);
    m_selection->setSelectedDate(m_calendar.startOfDay(selectedDay));
    // A retry after a failed load must still see "nothing entered since" after the move.
    if (m_saving->initialLoadFailed && m_saving->failedLoadBaseline == old)
        assign(m_saving->failedLoadBaseline, local, Property::failedLoadBaseline);
    assign(m_liveCalendarDates, allDayKeys(), Property::liveCalendarDates);
    clearTransientState();
    // Steps hold day keys of the old zone.
    assignAlways(m_undoStack, std::vector<WorklogUndoAction>{}, Property::undoStack);
    assignAlways(m_redoStack, std::vector<WorklogUndoAction>{}, Property::redoStack);
    setCalendarRefreshRequested(true);
    flushPersistence();
    return true;
}

} // namespace kavel
