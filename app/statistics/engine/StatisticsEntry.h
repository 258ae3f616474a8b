#pragma once

#include "foundation/core/Date.h"
#include "domain/models/TimeBlock.h"
#include "domain/references/ReferenceCodec.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <set>
#include <vector>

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
    // The references of the block's title and note as the calculation read them, so that an
    // export need not read every entry again; none for an entry made without a calculation.
    std::optional<std::vector<ReferenceCodec::IdentifiedReference>> references;

    friend bool operator==(const StatisticsEntry&, const StatisticsEntry&) = default;
};

} // namespace kavel
