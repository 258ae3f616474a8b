#pragma once

#include <cstdint>
#include <limits>

// Minutes come from stored blocks, windows and templates that nobody range-checks, so sums and
// differences saturate at the int64 limits instead of overflowing.
namespace kavel::saturating {

inline std::int64_t add(std::int64_t a, std::int64_t b)
{
    std::int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return r;
}

inline std::int64_t subtract(std::int64_t a, std::int64_t b)
{
    std::int64_t r = 0;
    if (__builtin_sub_overflow(a, b, &r))
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return r;
}

// The whole hour at or below `minute`, and the one at or above it (saturating at the limits).
inline std::int64_t hourBelow(std::int64_t minute)
{
    std::int64_t quotient = minute / 60;
    if (minute % 60 < 0)
        --quotient;
    std::int64_t r = 0;
    if (__builtin_mul_overflow(quotient, std::int64_t(60), &r))
        return std::numeric_limits<std::int64_t>::min();
    return r;
}

inline std::int64_t hourAbove(std::int64_t minute)
{
    std::int64_t quotient = minute / 60;
    if (minute % 60 > 0)
        ++quotient;
    std::int64_t r = 0;
    if (__builtin_mul_overflow(quotient, std::int64_t(60), &r))
        return std::numeric_limits<std::int64_t>::max();
    return r;
}

// The multiple of 5 nearest to `minute`, halves away from zero (integers never fall on a half).
inline std::int64_t snappedToFive(std::int64_t minute)
{
    std::int64_t quotient = minute / 5;
    const std::int64_t rest = minute % 5;
    if (rest >= 3)
        ++quotient;
    else if (rest <= -3)
        --quotient;
    std::int64_t r = 0;
    if (__builtin_mul_overflow(quotient, std::int64_t(5), &r))
        return quotient > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return r;
}

} // namespace kavel::saturating
