/*
 * Each check looks at the interval since the previous one and returns the meetings whose trigger
 * time lies in it.
 */
#include "calendar/model/MeetingStartEngine.h"

#include "calendar/model/CalendarAgenda.h"

#include <algorithm>

namespace kavel {

std::vector<CalendarEventSnapshot> MeetingStartEngine::due(const std::vector<CalendarEventSnapshot>& events, Date now,
                                                           std::int64_t leadMinutes, const Calendar& calendar)
{
    const Date today = calendar.startOfDay(now);
    // A new day empties the set, so it does not grow from day to day.
    if (handledDay != today) {
        handled.clear();
        handledDay = today;
    }
    // The instant is stored before the early return, so the check after a long gap works again.
    // With no earlier check there is no interval, and nothing fires.
    const std::optional<Date> last = std::exchange(previous, now);
    std::vector<CalendarEventSnapshot> result;
    if (!last || now <= *last || now.secondsSince(*last) > longestGapSeconds)
        return result;
    const CalendarAgenda agenda(events, now);
    const double lead = double(std::clamp<std::int64_t>(leadMinutes, 0, longestLeadMinutes)) * 60;
    for (const auto* list : {&agenda.running, &agenda.upcoming}) {
        for (const CalendarEventSnapshot& event : *list) {
            const Date trigger = event.startDate.addingSeconds(-lead);
            // Half-open interval: with a 5-minute lead, a 10:00 start triggers at 9:55:00, which
            // checks at 9:54:50 and 9:55:10 enclose.
            if (trigger > *last && trigger <= now) {
                const QString key = event.agendaIdentifier();
                if (!handled.contains(key)) {
                    handled.insert(key);
                    result.push_back(event);
                }
            }
        }
    }
    return result;
}

} // namespace kavel
