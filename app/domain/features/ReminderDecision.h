#pragma once

#include "foundation/core/Date.h"
#include "domain/models/OpenSlot.h"
#include "domain/models/TimeBlock.h"

#include <QString>

#include <optional>
#include <vector>

namespace kavel {

class Calendar;

// One reminder: the day it is about and the open slot, either unrecorded time up to now
// (kind missing) or finished calendar copies still to review (kind calendarReview with their ids).
// A decision is a value and does not follow the work log; its holder refreshes it before acting.
struct ReminderDecision {
    // Start of the day the reminder is about.
    Date day;
    OpenSlot slot;

    // The decision as it stands at `now` with the day's current open slots and blocks, or none
    // when it no longer applies: another day, its calendar copies reviewed, removed or not over
    // yet, or less than 10 minutes of its missing stretch still open.
    std::optional<ReminderDecision> refreshed(Date now, const std::vector<OpenSlot>& slots,
                                              const std::vector<TimeBlock>& blocks, const Calendar& calendar) const;

    // Rendered in the current interface language each time they are asked for.
    QString title() const;
    QString actionTitle() const;

    friend bool operator==(const ReminderDecision&, const ReminderDecision&) = default;
};

} // namespace kavel
