#pragma once

#include "foundation/core/Date.h"
#include "domain/models/TimeBlock.h"

#include <QString>

#include <cstdint>
#include <set>

namespace kavel {

// One entry the statistics list; identified by its block's id.
struct StatisticsEntry {
    // The key of the entry's day.
    Date day;
    TimeBlock block;
    // A logged entry's own minutes among the day's counted minutes (pauses out, cut at the
    // counting limit, the allocation filter applied); overlapping entries each get the overlap in
    // full. 0 for every other kind.
    std::int64_t netMinutes = 0;
    // The project tags among the entry's references.
    std::set<QString> projectIDs;

    friend bool operator==(const StatisticsEntry&, const StatisticsEntry&) = default;
};

} // namespace kavel
