#include "shell/WorklogRuntime.h"

#include "calendar/meetings/MeetingAgendaService.h"
#include "calendar/model/CalendarEventStore.h"
#include "calendar/model/CalendarService.h"
#include "calendar/reminders/ReminderService.h"
#include "foundation/l10n/Defaults.h"
#include "onboarding/model/OnboardingState.h"
#include "store/WorklogStore.h"
#include "store/WorklogStoreActivity.h"
#include "store/WorklogStoreBackups.h"
#include "store/WorklogStoreCalendarIntegration.h"
#include "store/WorklogStoreDataOperations.h"
#include "store/WorklogStoreIntroduction.h"
#include "store/WorklogStoreNavigation.h"
#include "store/WorklogStoreSaving.h"
#include "store/WorklogStoreSelection.h"
#include "ui/appearance/SystemEvents.h"
#include "ui/appearance/TimerScheduler.h"

#include "shell/WindowRegistry.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPointer>

#include <unicode/timezone.h>

#include <ctime>

namespace kavel {

void refreshProcessTimeZone()
{
    ::tzset();
    icu::TimeZone::adoptDefault(icu::TimeZone::detectHostTimeZone());
}

WorklogRuntime::WorklogRuntime(std::shared_ptr<WorklogStore> store, ReminderService* reminders,
                               MeetingAgendaService* meetings, bool enabled, WorklogRuntimeEnvironment environment,
                               QObject* parent)
    : QObject(parent), m_store(std::move(store)), m_reminders(reminders), m_meetings(meetings),
      m_environment(std::move(environment))
{
    m_lastNow = now();
    if (m_reminders)
        m_reminders->onOpenWindow = [] { WindowRegistry::shared().openMain(); };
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
    const std::shared_ptr<CalendarService>& calendar = storeCalendarIntegration(*m_store).calendarService();
    if (calendar && calendar->eventStore()) {
        m_calendarStore = calendar->eventStore();
        m_calendarStore->setChangeHandler([self = QPointer<WorklogRuntime>(this)] {
            if (!self)
                return;
            self->markRefresh();
            Q_EMIT self->calendarStoreChanged();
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

bool WorklogRuntime::applicationActive() const
{
    if (m_environment.applicationActive)
        return m_environment.applicationActive();
    return QGuiApplication::applicationState() == Qt::ApplicationActive && QApplication::activeWindow() != nullptr;
}

void WorklogRuntime::tick()
{
    if (m_ticking)
        return;
    m_ticking = true;
    const Date current = now();
    WorklogStore& store = *m_store;
    if (storeIntroduction(store).introduction() && storeIntroduction(store).introduction()->isPresented()) {
        m_lastNow = current;
        if (m_meetings)
            m_meetings->resetStartClock();
        m_ticking = false;
        return;
    }
    const Calendar system = currentCalendar();
    if (!storeSaving(store).refreshTimeZone(system)) {
        m_ticking = false;
        return;
    }
    bool dayChangeWaits = false;
    if (!system.isSameDay(m_lastNow, current) &&
        store.calendar().isSameDay(storeSelection(store).selectedDate(), m_lastNow)) {
        // Selecting a day may ask about a half-edited draft; never from inside another prompt.
        const bool promptOpen = m_environment.promptOpen ? m_environment.promptOpen()
                                                         : QApplication::activeModalWidget() != nullptr;
        if (storeActivity(store).busy() || promptOpen)
            dayChangeWaits = true;
        else
            storeNavigation(store).selectDay(current);
    }
    // A waiting day change keeps the old time, so that the next tick still sees midnight.
    if (!dayChangeWaits)
        m_lastNow = current;
    storeBackups(store).runScheduledBackup(current,
                                           m_environment.defaults ? *m_environment.defaults : Defaults::standard());
    storeCalendarIntegration(store).refreshCalendarWhenIdle();
    if (m_meetings) {
        m_meetings->refresh(false, false);
        // An export, import or restore holds the starts back; the engine lets them pass.
        if (!storeDataOperations(store).dataOperationActive())
            m_meetings->processMeetingStarts();
    }
    if (m_reminders)
        m_reminders->tick(current, applicationActive());
    m_ticking = false;
}

void WorklogRuntime::markRefresh()
{
    storeCalendarIntegration(*m_store).setCalendarRefreshRequested(true);
    if (m_meetings)
        m_meetings->invalidate();
}

void WorklogRuntime::wake()
{
    // Meetings that began during the sleep pass without action.
    if (m_meetings)
        m_meetings->resetStartClock();
    tick();
}

} // namespace kavel
