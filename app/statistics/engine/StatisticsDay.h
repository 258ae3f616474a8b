#pragma once

#include "foundation/core/Date.h"
#include "statistics/model/StatisticsAllocation.h"

#include <cstdint>
#include <vector>

namespace kavel {

// One bar of the day series; identified by its date.
struct StatisticsDay {
    // The day's key.
    Date date;
    // Counted minutes of the day.
    std::int64_t minutes = 0;
    // Those minutes by allocation, most minutes first, then by id.
    std::vector<StatisticsAllocation> allocations;

    friend bool operator==(const StatisticsDay&, const StatisticsDay&) = default;
};

} // namespace kavel
