#pragma once

#include <cstdint>

namespace kavel {

// Where a block is drawn among the blocks it overlaps: column `index` (from 0) of `count`.
struct TimelineColumn {
    std::int64_t index = 0;
    std::int64_t count = 1;

    friend bool operator==(const TimelineColumn&, const TimelineColumn&) = default;
};

} // namespace kavel
