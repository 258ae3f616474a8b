// The connection to the system calendar: access, the chosen calendar and when the shown days are
// read. A read never interrupts the user: asked for while the store is busy, it becomes a
// refresh request that the heartbeat's idle refresh performs later.
#include "store/WorklogStoreCalendarIntegration.h"

#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStorePrivate.h"
#include "store/WorklogStoreSelection.h"

#include "calendar/model/CalendarService.h"

#include <QPointer>

namespace kavel {

void WorklogStorePrivate::prepareCalendarIntegration()
{
    if (!m_calendarIntegrationEnabled)
        return;
    // Set before access is known, because importVisibleWeek returns at once without it and the
    // import below may end up there.
    assign(m_calendarIntegrationPrepared, true, Property::calendarIntegrationPrepared);
    // Access is refreshed before it is tested, so that the test does not go by an older state.
    m_calendarService->refreshAuthorization(false);
    if (m_calendarService->accessState() == CalendarAccessState::fullAccess) {
        m_calendarService->refreshCalendars();
        importSelectedCalendarEvents();
    }
}

void WorklogStorePrivate::requestCalendarAccess()
{
    if (!m_calendarIntegrationEnabled)
        return;
    // Marks the integration as started, whatever the answer will be; the imports test the access
    // state themselves.
    assign(m_calendarIntegrationPrepared, true, Property::calendarIntegrationPrepared);
    // The answer may come after the store is gone. Events are read by the next trigger, not here.
    QPointer<QObject> self(object());
    m_calendarService->requestAccess([self, this] {
        // The pointer has to be tested first: it turns null when the object is destroyed, and the
        // && then stops before the service is reached through `this`.
        if (self && m_calendarService->accessState() == CalendarAccessState::fullAccess)
            m_calendarService->refreshCalendars();
    });
}

void WorklogStorePrivate::selectCalendar(const std::optional<QString>& identifier)
{
    if (!m_calendarIntegrationEnabled)
        return;
    assign(m_calendarIntegrationPrepared, true, Property::calendarIntegrationPrepared);
    // Read before the new choice is made, since afterwards the service no longer tells which
    // calendar's copies have to go.
    const std::optional<QString> previous = m_calendarService->selectedCalendarIdentifier();
    m_calendarService->selectCalendar(identifier, false);

    if (previous && identifier != previous) {
        // Copies of the calendar left behind would never be updated again; detached ones stay.
        removeLinkedCalendarBlocks(*previous);
        schedulePersistence();
    }
    // Going from calendar A to B removes A's copies and imports B's. From A to none, the save was
    // already scheduled above, so the last branch is left for none to none. Choosing A again
    // removes nothing and only asks for another import.
    if (identifier)
        importSelectedCalendarEvents();
    else if (!previous)
        schedulePersistence();
}

// Returns what applyCalendarEvents counted for the selected day. A 0 may also mean that the read
// was put off, lacked access or a chosen calendar, got no answer, or went to importVisibleWeek,
// which gives no count; it does not prove that the day has no events.
std::int64_t WorklogStorePrivate::importSelectedCalendarEvents()
{
    // Tested before access and calendar, so a request is noted even when neither is there yet;
    // both are tested again when it is carried out.
    if (busy()) {
        setCalendarRefreshRequested(true);
        return 0;
    }
    if (m_navigation->timelineShowsSeveralDays()) {
        importVisibleWeek();
        return 0;
    }
    if (m_calendarService->accessState() != CalendarAccessState::fullAccess ||
        !m_calendarService->selectedCalendarIdentifier())
        return 0;
    const std::optional<std::vector<CalendarEventSnapshot>> events =
        m_calendarService->events(m_selection->selectedDate(), m_calendar);
    // No answer differs from an empty list: without one the day's copies are left alone, while an
    // empty list goes on to applyCalendarEvents like any other.
    if (!events)
        return 0;
    // Read again: reading the events may have found the calendar gone.
    const std::optional<QString> identifier = m_calendarService->selectedCalendarIdentifier();
    if (!identifier)
        return 0;
    const std::int64_t count = applyCalendarEvents(*events, m_selection->selectedDate(), *identifier);
    // Reached only after an answered read that was applied; on the earlier returns this method
    // leaves the last count, date and error message as they were.
    m_calendarService->setLastImportCount(count);
    // The imported day, not the time of the import.
    m_calendarService->setLastImportDate(m_selection->selectedDate());
    m_calendarService->setLastErrorMessage(std::nullopt);
    return count;
}

// Reads each visible day in turn and, unlike the single-day import, sets no import count, date or
// error message on the service.
void WorklogStorePrivate::importVisibleWeek()
{
    // A call made before the integration is prepared is dropped, not noted for later; only the
    // busy case below leaves a request.
    if (!m_calendarIntegrationEnabled || !m_calendarIntegrationPrepared)
        return;
    if (busy()) {
        setCalendarRefreshRequested(true);
        return;
    }
    if (m_calendarService->accessState() != CalendarAccessState::fullAccess ||
        !m_calendarService->selectedCalendarIdentifier())
        return;
    for (const Date date : m_navigation->visibleTimelineDates()) {
        const std::optional<std::vector<CalendarEventSnapshot>> events = m_calendarService->events(date, m_calendar);
        // Read anew for each day, after its events, because that read may have dropped the choice.
        // If the calendar is gone from the third of seven days on, the first two stay applied and
        // the others are skipped.
        const std::optional<QString> identifier = m_calendarService->selectedCalendarIdentifier();
        // A day without an answer keeps its copies.
        if (events && identifier)
            applyCalendarEvents(*events, date, *identifier);
    }
}

void WorklogStorePrivate::setCalendarEventsAutomaticallyConfirmed(bool value)
{
    if (!m_calendarIntegrationEnabled)
        return;
    // Setting the value it already has must not start another read of the shown days.
    if (value == m_calendarService->automaticallyConfirmEvents())
        return;
    m_calendarService->setAutomaticallyConfirmEvents(value);
    // Switching on books the shown days at once; switching off reads nothing.
    if (value) {
        // The request comes first because refreshCalendarWhenIdle does nothing without one. If the
        // store is busy, it stays set and a later idle refresh takes it up.
        setCalendarRefreshRequested(true);
        refreshCalendarWhenIdle();
    }
}

void WorklogStorePrivate::refreshCalendarWhenIdle()
{
    if (!m_calendarIntegrationEnabled || !m_calendarRefreshRequested || busy())
        return;
    // Cleared before the import, not after it: an import that finds the store busy sets the
    // request again, and clearing it afterwards would lose that read.
    setCalendarRefreshRequested(false);
    // The request may have waited a while, so access is refreshed before the imports test it.
    m_calendarService->refreshAuthorization(false);
    if (m_navigation->timelineShowsSeveralDays())
        importVisibleWeek();
    else
        importSelectedCalendarEvents();
}

// --- The facet

const CalendarSuppressions& WorklogStoreCalendarIntegration::calendarSuppressions() const
{
    return d.calendarSuppressions();
}

void WorklogStoreCalendarIntegration::setCalendarSuppressions(CalendarSuppressions suppressions)
{
    d.setCalendarSuppressions(std::move(suppressions));
}

bool WorklogStoreCalendarIntegration::calendarRefreshRequested() const
{
    return d.calendarRefreshRequested();
}

void WorklogStoreCalendarIntegration::setCalendarRefreshRequested(bool value)
{
    d.setCalendarRefreshRequested(value);
}

const std::shared_ptr<CalendarService>& WorklogStoreCalendarIntegration::calendarService() const
{
    return d.calendarService();
}

bool WorklogStoreCalendarIntegration::calendarIntegrationEnabled() const
{
    return d.calendarIntegrationEnabled();
}

std::int64_t WorklogStoreCalendarIntegration::applyCalendarEvents(const std::vector<CalendarEventSnapshot>& events,
                                                                  Date date, const QString& calendarIdentifier)
{
    return d.applyCalendarEvents(events, date, calendarIdentifier);
}

bool WorklogStoreCalendarIntegration::calendarIntegrationPrepared() const
{
    return d.calendarIntegrationPrepared();
}

void WorklogStoreCalendarIntegration::prepareCalendarIntegration()
{
    d.prepareCalendarIntegration();
}

void WorklogStoreCalendarIntegration::requestCalendarAccess()
{
    d.requestCalendarAccess();
}

void WorklogStoreCalendarIntegration::selectCalendar(const std::optional<QString>& identifier)
{
    d.selectCalendar(identifier);
}

std::int64_t WorklogStoreCalendarIntegration::importSelectedCalendarEvents()
{
    return d.importSelectedCalendarEvents();
}

void WorklogStoreCalendarIntegration::importVisibleWeek()
{
    d.importVisibleWeek();
}

void WorklogStoreCalendarIntegration::setCalendarEventsAutomaticallyConfirmed(bool value)
{
    d.setCalendarEventsAutomaticallyConfirmed(value);
}

void WorklogStoreCalendarIntegration::refreshCalendarWhenIdle()
{
    d.refreshCalendarWhenIdle();
}

WorklogStoreCalendarIntegration storeCalendarIntegration(WorklogStore& store)
{
    // Made anew on each call; the calls made on it go on to the store's private data, so the store
    // has to outlive it.
    return WorklogStoreCalendarIntegration(storeData(store));
}

const WorklogStoreCalendarIntegration storeCalendarIntegration(const WorklogStore& store)
{
    // The cast lets a const store use the same facet class. The const on the returned facet is
    // then what limits callers to its reading methods, so it has to stay in the return type.
    return WorklogStoreCalendarIntegration(const_cast<WorklogStorePrivate&>(storeData(store)));
}

} // namespace kavel
