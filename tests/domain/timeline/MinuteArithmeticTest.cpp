/*
 * Checks rounding to whole hours below and above a minute, including negative minutes and both
 * ends of the 64-bit range.
 */
#include "domain/timeline/MinuteArithmetic.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

constexpr std::int64_t minInt = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t maxInt = std::numeric_limits<std::int64_t>::max();

TEST(MinuteArithmetic, WholeHoursRoundTowardsTheirSideAndSaturate)
{
    struct Case {
        std::int64_t minute, below, above;
    };
    // The lowest value lies 8 below a whole hour and the highest 7 above one; the hour beyond each
    // would overflow, so the value itself is returned.
    const Case cases[] = {
        {0, 0, 0},           {59, 0, 60},       {60, 60, 60},         {1439, 1380, 1440}, {-1, -60, 0},
        {-60, -60, -60},     {-61, -120, -60},  {minInt, minInt, minInt + 8},
        {maxInt, maxInt - 7, maxInt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.minute);
        EXPECT_EQ(saturating::hourBelow(c.minute), c.below);
        EXPECT_EQ(saturating::hourAbove(c.minute), c.above);
    }
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
