#pragma once

#include "domain/models/TimeBlock.h"

#include <cstdint>
#include <vector>

namespace kavel {

// The accounting of one day, counted minute by minute so that overlapping blocks never count
// twice. "Before the horizon" means minutes m < horizon (the current minute on today, else 1440).
struct TimeSummary {
    // Minutes before the horizon covered by a logged block and by no pause.
    std::int64_t worked = 0;
    // Minutes of the whole day covered by a logged block and by no pause.
    std::int64_t recorded = 0;
    // Minutes of the whole day covered by a planned block.
    std::int64_t planned = 0;
    // Minutes before the horizon covered by a pause.
    std::int64_t paused = 0;
    // Minutes before the horizon covered by two or more logged blocks.
    std::int64_t parallel = 0;
    // Minutes before the horizon covered both by a logged block and by a pause.
    std::int64_t pauseConflict = 0;
    // Minutes inside the working window and before the horizon that no block covers.
    std::int64_t missing = 0;
    // Number of calendar and planned blocks (not minutes) whose unclipped start is before the horizon.
    std::int64_t unreviewed = 0;

    // `blocks` in any order; `coreStart`/`coreEnd` the working window (empty when equal); any
    // integers are accepted, and only the minutes 0 to 1439 are ever counted.
    static TimeSummary calculate(const std::vector<TimeBlock>& blocks, std::int64_t coreStart, std::int64_t coreEnd,
                                 std::int64_t horizon);

    // Field-by-field sum (report totals); saturates instead of overflowing.
    TimeSummary& operator+=(const TimeSummary& other);

    friend bool operator==(const TimeSummary&, const TimeSummary&) = default;
};

} // namespace kavel
