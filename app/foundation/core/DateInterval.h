#pragma once

#include "foundation/core/Date.h"

namespace kavel {

// A stretch of time from `start` (included) to `end` (excluded).
struct DateInterval {
    Date start;
    Date end;

    friend bool operator==(const DateInterval&, const DateInterval&) = default;
};

} // namespace kavel
