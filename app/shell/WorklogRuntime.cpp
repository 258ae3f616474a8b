#include "shell/WorklogRuntime.h"

#include "calendar/model/CalendarEventStore.h"
#include "calendar/model/CalendarService.h"
#include "foundation/l10n/Defaults.h"
#include "onboarding/model/OnboardingState.h"
#include "store/WorklogStore.h"
#include "ui/appearance/SystemEvents.h"
#include "ui/appearance/TimerScheduler.h"

#include <QApplication>
#include <QPointer>

#include <unicode/timezone.h>

#include <ctime>

namespace kavel {

void refreshProcessTimeZone()
{
    ::tzset();
    icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
}

WorklogRuntime::WorklogRuntime(std::shared_ptr<WorklogStore> store, bool enabled,
                               WorklogRuntimeEnvironment environment, QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_environment(std::move(environment))
{
    m_lastNow = now();
    if (!enabled)
        return;
    TimerScheduler* timers = m_environment.timers;
    if (!timers) {
        m_ownTimers = std::make_unique<QtTimerScheduler>();
        timers = m_ownTimers.get();
    }
    m_timer = timers->schedule(m_lastNow.addingSeconds(tickInterval), tickInterval, [self = QPointer<WorklogRuntime>(this)] {
        if (self)
            self->tick();
    });
    if (SystemEvents* events = m_environment.events) {
        connect(events, &SystemEvents::applicationActivated, this, &WorklogRuntime::markRefresh);
        connect(events, &SystemEvents::wokeFromSleep, this, &WorklogRuntime::wake);
        // The store compares its zone with the system's at the next tick; that needs fresh caches.
        connect(events, &SystemEvents::timeZoneChanged, this, [] { refreshProcessTimeZone(); });
    }
    // A change of the system calendar store, like coming to the front, only marks the calendar
    // for the next tick.
    if (const std::shared_ptr<CalendarEventStore>& calendarStore = m_store->calendarService()->eventStore()) {
        m_calendarStore = calendarStore;
        calendarStore->setChangeHandler([self = QPointer<WorklogRuntime>(this)] {
            if (self)
                self->markRefresh();
        });
    }
}

WorklogRuntime::~WorklogRuntime()
{
    if (m_calendarStore)
        m_calendarStore->setChangeHandler({});
}

Date WorklogRuntime::now() const
{
    return m_environment.now ? m_environment.now() : systemNow();
}

Calendar WorklogRuntime::currentCalendar() const
{
    return m_environment.currentCalendar ? m_environment.currentCalendar() : Calendar();
}

void WorklogRuntime::tick()
{
    if (m_ticking)
        return;
    m_ticking = true;
    const Date current = now();
    WorklogStore& store = *m_store;
    if (store.introduction() && store.introduction()->isPresented()) {
        m_lastNow = current;
        m_ticking = false;
        return;
    }
    const Calendar system = currentCalendar();
    if (!store.refreshTimeZone(system)) {
        m_ticking = false;
        return;
    }
    bool dayChangeWaits = false;
    if (!system.isSameDay(m_lastNow, current) && store.calendar().isSameDay(store.selectedDate(), m_lastNow)) {
        // Selecting a day may ask about a half-edited draft; never from inside another prompt.
        const bool promptOpen = m_environment.promptOpen ? m_environment.promptOpen()
                                                         : QApplication::activeModalWidget() != nullptr;
        if (store.busy() || promptOpen)
            dayChangeWaits = true;
        else
            store.selectDay(current);
    }
    // A waiting day change keeps the old time, so that the next tick still sees midnight.
    if (!dayChangeWaits)
        m_lastNow = current;
    store.runScheduledBackup(current, m_environment.defaults ? *m_environment.defaults : Defaults::standard());
    store.refreshCalendarWhenIdle();
    // The agenda, meeting starts and reminders join here with their services.
    m_ticking = false;
}

void WorklogRuntime::markRefresh()
{
    m_store->setCalendarRefreshRequested(true);
}

void WorklogRuntime::wake()
{
    tick();
}

} // namespace kavel
