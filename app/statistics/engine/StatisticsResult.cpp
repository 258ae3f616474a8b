/*
 * Works out the rounded average of counted minutes per active day.
 */
#include "statistics/engine/StatisticsResult.h"

#include <cmath>

namespace kavel {

std::int64_t StatisticsResult::average() const
{
    if (activeDays == 0)
        return 0;
    // 125 minutes over 2 days is 62.5 and gives 63.
    return std::llround(double(minutes) / double(activeDays));
}

} // namespace kavel
