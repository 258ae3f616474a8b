#pragma once

#include <cstdint>
#include <limits>

namespace kavel {

// A half-open range of minutes of day: `lower` included, `upper` excluded, as a block covers
// startMinute up to endMinute. Nothing is checked; a range with upper <= lower is empty.
struct MinuteRange {
    std::int64_t lower = 0;
    std::int64_t upper = 0;

    bool isEmpty() const { return upper <= lower; }
    bool contains(std::int64_t minute) const { return lower <= minute && minute < upper; }
    // Minutes covered; 0 for an empty range, saturating for ranges no day holds.
    std::int64_t length() const
    {
        std::int64_t n = 0;
        if (isEmpty())
            return 0;
        if (__builtin_sub_overflow(upper, lower, &n))
            return std::numeric_limits<std::int64_t>::max();
        return n;
    }

    friend bool operator==(const MinuteRange&, const MinuteRange&) = default;
};

} // namespace kavel
