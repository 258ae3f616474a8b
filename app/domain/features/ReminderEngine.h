#pragma once

#include "foundation/core/Date.h"
#include "domain/features/ReminderDecision.h"
#include "domain/features/ReminderSettings.h"
#include "domain/models/MinuteRange.h"
#include "domain/models/OpenSlot.h"
#include "domain/models/TimeBlock.h"

#include <optional>
#include <vector>

namespace kavel {

class Calendar;

// The reminder rule's memory between two checks. Not persisted: every start of the application
// begins with an empty engine, whose first check makes the rule due at once.
struct ReminderEngine {
    // Earliest moment at which a check may remind.
    std::optional<Date> nextDue;
    // Start of the day of the last check.
    std::optional<Date> observedDay;
    // Settings and working window of the last check; a change of either re-baselines.
    std::optional<ReminderSettings> settingsSeen;
    std::optional<MinuteRange> hoursSeen;
    // Start of a day on which the user paused reminders; it only matches on that day.
    std::optional<Date> pausedDay;

    // How long snoozing (or opening a reminder that still applies) postpones the next one.
    static constexpr double snoozeSeconds = 900;
    // After a suppression ends, no reminder comes sooner than this.
    static constexpr double resumeGraceSeconds = 30;

    // One check, with today's working window as `core`, today's open slots and blocks. A new
    // day, changed settings or a changed working window make the rule due at once and cancel a
    // snooze. A due check (reminders on, a reminder weekday, not paused today, inside `core`,
    // not busy) moves nextDue on by the interval whether or not a reminder results.
    std::optional<ReminderDecision> evaluate(Date now, const ReminderSettings& settings, MinuteRange core,
                                             const std::vector<OpenSlot>& slots,
                                             const std::vector<TimeBlock>& blocks, bool busy,
                                             const Calendar& calendar);

    // Keeps a later due time; otherwise postpones to 30 seconds after now.
    void deferAfterResume(Date now);
    // Snoozing a reminder, or opening it while it still applies: nothing before now + 900 s.
    void snooze(Date now);
    // Pauses reminders until the day of `now` is over.
    void pauseToday(Date now, const Calendar& calendar);

    friend bool operator==(const ReminderEngine&, const ReminderEngine&) = default;
};

} // namespace kavel
