#pragma once

#include "calendar/model/CalendarEventSnapshot.h"
#include "foundation/core/Calendar.h"
#include "foundation/core/Date.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace kavel {

// Which of today's meetings have just started. A meeting fires once a day per occurrence, and
// only when its start (less the lead) falls between two checks at most 45 seconds apart: after a
// sleep, a long data operation or a clock jump the starts in the gap pass silently.
struct MeetingStartEngine {
    // The instant of the previous check.
    std::optional<Date> previous;
    // Agenda identifiers of the meetings acted on today.
    QSet<QString> handled;
    // Start of the day `handled` belongs to.
    std::optional<Date> handledDay;

    static constexpr double longestGapSeconds = 45.0;
    static constexpr std::int64_t longestLeadMinutes = 30;

    // The meetings to act on now, in agenda order; `calendar` defines today.
    std::vector<CalendarEventSnapshot> due(const std::vector<CalendarEventSnapshot>& events, Date now,
                                           std::int64_t leadMinutes, const Calendar& calendar);
};

} // namespace kavel
