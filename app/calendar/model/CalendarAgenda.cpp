/*
 * Filters a day's events, sorts them, drops repeated occurrences and splits the rest at the given
 * instant. Sorting comes before the split, so both lists come out ordered by start, and before the
 * removal of repeats, so the earliest-ending copy is kept.
 */
#include "calendar/model/CalendarAgenda.h"

#include "foundation/core/Unicode.h"

#include <QSet>

#include <algorithm>

namespace kavel {

CalendarAgenda::CalendarAgenda(const std::vector<CalendarEventSnapshot>& events, Date now)
{
    std::vector<CalendarEventSnapshot> kept;
    for (const CalendarEventSnapshot& e : events) {
        // At 10:00 an event ending at 10:00 is dropped, while one starting at 10:00 counts as
        // running.
        if (!e.isAllDay && !e.isDeclined && e.startDate < e.endDate && e.endDate > now)
            kept.push_back(e);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const CalendarEventSnapshot& a, const CalendarEventSnapshot& b) {
        if (a.startDate != b.startDate)
            return a.startDate < b.startDate;
        if (a.endDate != b.endDate)
            return a.endDate < b.endDate;
        return unicode::codePointLess(a.identifier, b.identifier);
    });
    QSet<QString> seen;
    for (CalendarEventSnapshot& e : kept) {
        const QString key = e.agendaIdentifier();
        if (seen.contains(key))
            continue;
        seen.insert(key);
        (e.startDate <= now ? running : upcoming).push_back(std::move(e));
    }
}

} // namespace kavel
