#pragma once

#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"

#include <QObject>

#include <functional>
#include <memory>

namespace kavel {

class CalendarEventStore;
class Defaults;
class MeetingAgendaService;
class ReminderService;
class RepeatingTimer;
class SystemEvents;
class TimerScheduler;
class WorklogStore;

// What the heartbeat takes from the running system. Empty members mean the real ones.
struct WorklogRuntimeEnvironment {
    std::function<Date()> now;
    // The system's current calendar, read afresh at each use.
    std::function<Calendar()> currentCalendar;
    TimerScheduler* timers = nullptr;
    // Session events (activation, wake, clock and zone changes); may be null.
    SystemEvents* events = nullptr;
    Defaults* defaults = nullptr;
    // A modal prompt is open: a tick must not raise another one from inside it.
    std::function<bool()> promptOpen;
    // The application is in front and has a key window.
    std::function<bool()> applicationActive;
};

// The application's heartbeat: every 15 seconds the store adopts a changed system time zone,
// The application's heartbeat: every 15 seconds the store adopts a changed system time zone,
// the selected day follows midnight, the scheduled backup and requested calendar imports run,
// today's agenda is refreshed, meeting starts are acted on and the reminder service decides.
// Coming to the front and a change of the system calendar store mark the calendar for refresh.
class WorklogRuntime final : public QObject {
    Q_OBJECT
public:
    static constexpr double tickInterval = 15.0;

    // Disabled, nothing is planned or observed. The services may be null (then their steps are
    // left out); they must outlive the runtime.
    WorklogRuntime(std::shared_ptr<WorklogStore> store, ReminderService* reminders, MeetingAgendaService* meetings,
                   bool enabled, WorklogRuntimeEnvironment environment = {}, QObject* parent = nullptr);
    ~WorklogRuntime() override;

    Date lastNow() const { return m_lastNow; }

Q_SIGNALS:
    // The system calendar store reported a change (the runtime holds its one change handler).
    void calendarStoreChanged();

private:
    void tick();
    void markRefresh();
    void wake();
    Date now() const;
    Calendar currentCalendar() const;
    bool applicationActive() const;

    std::shared_ptr<WorklogStore> m_store;
    ReminderService* m_reminders = nullptr;
    MeetingAgendaService* m_meetings = nullptr;
    WorklogRuntimeEnvironment m_environment;
    std::unique_ptr<TimerScheduler> m_ownTimers;
    std::unique_ptr<RepeatingTimer> m_timer;
    Date m_lastNow;
    // A tick that waits in a prompt must not be entered again by the next timer fire.
    bool m_ticking = false;
    // The system calendar store whose changes mark the calendar for refresh.
    std::shared_ptr<CalendarEventStore> m_calendarStore;
};

// After the system changed its zone: the C library and ICU cache theirs until told.
void refreshProcessTimeZone();

} // namespace kavel
