#pragma once

#include "foundation/core/Date.h"
#include "domain/models/TimeBlock.h"

namespace kavel {

// One block of a booked companion session and the day (its start, in the session's zone) it
// belongs to.
struct CompanionBooking {
    Date day;
    TimeBlock block;

    friend bool operator==(const CompanionBooking&, const CompanionBooking&) = default;
};

} // namespace kavel
