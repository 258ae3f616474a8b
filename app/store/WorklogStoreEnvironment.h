#pragma once

#include "calendar/model/DelayedCall.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"
#include "store/KeepChangesPrompt.h"

#include <functional>
#include <memory>

namespace kavel {

class CalendarEventStore;
class Defaults;

// What a store takes from the running system besides its persistence, backup and defaults.
// Empty members mean the running application's own: the system clock, QTimer, the system's
// time zone and the standard defaults. Tests replace them so that nothing waits or reads the clock.
struct WorklogStoreEnvironment {
    // The wall clock: the time of saves, backups, restores and entry completions.
    std::function<Date()> now;
    // Plans the debounced save.
    DelayedCallScheduler scheduleDelayedCall;
    // The system's current calendar; scheduled backups take their day and slot in it.
    std::function<Calendar()> currentCalendar;
    // The system calendar store for a calendar service the store creates itself; without one
    // such a service has nothing to access.
    std::function<std::shared_ptr<CalendarEventStore>()> makeSystemEventStore;
    // The defaults of a calendar service the store creates itself; null means Defaults::standard().
    Defaults* standardDefaults = nullptr;
    // Asks whether half-edited changes are kept before an action goes on.
    KeepChangesPrompt askKeepChanges;
    // Runs work off the store's thread: the days of a long log that a window does not show
    // first. Empty means the global thread pool. A job it never runs is done where it is needed.
    std::function<void(std::function<void()>)> runInBackground;
};

} // namespace kavel
