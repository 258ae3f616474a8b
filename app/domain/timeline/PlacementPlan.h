#pragma once

#include <cstdint>

namespace kavel {

// Where a new block goes on a day: [startMinute, endMinute). `adjusted` tells the caller that the
// block does not start at the snapped wished start or does not get the wished length, so the
// user should be told the proposed time.
struct PlacementPlan {
    std::int64_t startMinute = 0;
    std::int64_t endMinute = 0;
    bool adjusted = false;

    friend bool operator==(const PlacementPlan&, const PlacementPlan&) = default;
};

} // namespace kavel
