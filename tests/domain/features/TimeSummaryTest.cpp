/*
 * Checks how the blocks of one day are reduced to minute totals, and how such totals are added up.
 * Blocks made by a small helper go through TimeSummary::calculate together with a core window and
 * a horizon, all in minutes of the day. The end of a block is exclusive, so 540 to 600 counts 60
 * minutes. A table covers the counting rules, and separate tests cover the unreviewed count, the
 * order of the blocks and saturating addition.
 */
#include "domain/features/TimeSummary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// A new random id per call keeps blocks with equal kind and times distinct, as in the row with
// three logged blocks on the same minutes.
TimeBlock block(BlockKind kind, std::int64_t start, std::int64_t end)
{
    TimeBlock b;
    b.id = QUuid::createUuid();
    b.kind = kind;
    b.startMinute = start;
    b.endMinute = end;
    return b;
}

struct SummaryCase {
    const char* name;
    std::vector<TimeBlock> blocks;
    // Missing minutes are looked for only between coreStart and coreEnd; an empty window such as
    // 600 to 600 has none.
    std::int64_t coreStart;
    std::int64_t coreEnd;
    // Worked, paused, pauseConflict and missing stop at this minute, while recorded and planned
    // cover the whole day. It may lie outside the day: -5 leaves just the whole-day totals.
    std::int64_t horizon;
    // The rows fill this by position, so reordering the fields of TimeSummary would silently
    // change what each number means.
    TimeSummary expected; // worked, recorded, planned, paused, parallel, pauseConflict, missing, unreviewed
};

TEST(TimeSummary, CountsEachMinuteOnceByItsKinds)
{
    using enum BlockKind;
    // An example with a pause: logged 540 to 660 is 120 minutes, and a pause from 600 to 630 takes
    // 30 of them, leaving worked and recorded at 90, with paused and pauseConflict at 30. In the
    // first overlap row the union of 540 to 600 and 570 to 630 is 90 minutes, of which 570 to 600
    // are parallel.
    const std::vector<SummaryCase> cases = {
        {"empty day, whole window missing", {}, 480, 1020, 1440, {0, 0, 0, 0, 0, 0, 540, 0}},
        {"today at 10:00 misses only up to now", {}, 480, 1020, 600, {0, 0, 0, 0, 0, 0, 120, 0}},
        {"overlapping logged blocks count once and in parallel",
         {block(logged, 540, 600), block(logged, 570, 630)}, 0, 0, 1440, {90, 90, 0, 0, 30, 0, 0, 0}},
        {"three logged blocks on one minute are still one parallel minute",
         {block(logged, 600, 610), block(logged, 600, 610), block(logged, 600, 610)}, 0, 0, 1440,
         {10, 10, 0, 0, 10, 0, 0, 0}},
        {"a pause wins over logged work", {block(logged, 540, 660), block(pause, 600, 630)}, 0, 0, 1440,
         {90, 90, 0, 30, 0, 30, 0, 0}},
        {"logged work after the horizon is recorded, not worked", {block(logged, 540, 660)}, 0, 0, 600,
         {60, 120, 0, 0, 0, 0, 0, 0}},
        {"a pause after the horizon still takes minutes out of recorded",
         {block(logged, 540, 660), block(pause, 630, 660)}, 0, 0, 600, {60, 90, 0, 0, 0, 0, 0, 0}},
        {"planned and calendar minutes only keep minutes out of missing",
         {block(planned, 540, 600), block(calendar, 600, 660)}, 480, 1020, 1440, {0, 0, 60, 0, 0, 0, 420, 2}},
        {"planned minutes count even when logged work covers them",
         {block(planned, 540, 600), block(logged, 540, 600)}, 0, 0, 1440, {60, 60, 60, 0, 0, 0, 0, 1}},
        {"a pause before the horizon is not missing", {block(pause, 480, 540)}, 480, 1020, 1440,
         {0, 0, 0, 60, 0, 0, 480, 0}},
        {"blocks are clipped to the day", {block(logged, -30, 30), block(logged, 1430, 1500)}, 0, 0, 1440,
         {40, 40, 0, 0, 0, 0, 0, 0}},
        {"a window beyond the day counts only the day's minutes", {}, -100, 5000, 99999,
         {0, 0, 0, 0, 0, 0, 1440, 0}},
        {"an empty window has nothing missing", {block(logged, 600, 660)}, 600, 600, 1440,
         {60, 60, 0, 0, 0, 0, 0, 0}},
        {"a negative horizon counts only whole-day fields",
         {block(logged, 600, 660), block(pause, 650, 660), block(planned, 0, 10)}, 480, 1020, -5,
         {0, 50, 10, 0, 0, 0, 0, 0}},
        {"an inverted block counts no minutes but is unreviewed",
         {block(calendar, 600, 500), block(planned, 1500, 1600), block(planned, -20, -10)}, 480, 1020, 1440,
         {0, 0, 0, 0, 0, 0, 540, 2}},
        {"extreme minutes neither crash nor count",
         {block(logged, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max()),
          block(pause, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min())},
         std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
         std::numeric_limits<std::int64_t>::max(),
         {1440, 1440, 0, 0, 0, 0, 0, 0}},
    };
    for (const SummaryCase& c : cases) {
        const TimeSummary s = TimeSummary::calculate(c.blocks, c.coreStart, c.coreEnd, c.horizon);
        // Comparing field by field lets a failure name the total that is off.
        EXPECT_EQ(s.worked, c.expected.worked) << c.name;
        EXPECT_EQ(s.recorded, c.expected.recorded) << c.name;
        EXPECT_EQ(s.planned, c.expected.planned) << c.name;
        EXPECT_EQ(s.paused, c.expected.paused) << c.name;
        EXPECT_EQ(s.parallel, c.expected.parallel) << c.name;
        EXPECT_EQ(s.pauseConflict, c.expected.pauseConflict) << c.name;
        EXPECT_EQ(s.missing, c.expected.missing) << c.name;
        EXPECT_EQ(s.unreviewed, c.expected.unreviewed) << c.name;
    }
}

TEST(TimeSummary, UnreviewedLooksAtTheUnclippedStartAgainstTheHorizon)
{
    // Counts blocks, not minutes: a planned or calendar block counts when its stored start lies
    // below the horizon, even if it has no minute within the day.
    const auto unreviewed = [](BlockKind kind, std::int64_t start, std::int64_t end, std::int64_t horizon) {
        return TimeSummary::calculate({block(kind, start, end)}, 0, 1440, horizon).unreviewed;
    };
    EXPECT_EQ(unreviewed(BlockKind::planned, 600, 700, 600), 0);  // starts at the horizon
    EXPECT_EQ(unreviewed(BlockKind::planned, 599, 700, 600), 1);  // a minute before, ends after
    EXPECT_EQ(unreviewed(BlockKind::calendar, -50, -10, 0), 1);   // wholly before the day
    EXPECT_EQ(unreviewed(BlockKind::planned, 2000, 2100, 3000), 1); // after the day, before the horizon
    EXPECT_EQ(unreviewed(BlockKind::logged, 100, 200, 1440), 0);
    EXPECT_EQ(unreviewed(BlockKind::pause, 100, 200, 1440), 0);
}

TEST(TimeSummary, DoesNotDependOnTheOrderOfTheBlocks)
{
    std::vector<TimeBlock> blocks = {block(BlockKind::logged, 500, 700), block(BlockKind::pause, 550, 600),
                                     block(BlockKind::planned, 650, 800), block(BlockKind::logged, 690, 720),
                                     block(BlockKind::calendar, 900, 960)};
    const TimeSummary forward = TimeSummary::calculate(blocks, 480, 1020, 800);
    std::reverse(blocks.begin(), blocks.end());
    EXPECT_EQ(TimeSummary::calculate(blocks, 480, 1020, 800), forward);
    // The logged blocks together cover 500 to 720, which is 220 minutes, less the 50 of the pause:
    // 170. They overlap from 690 to 700. The window is cut at the horizon 800, and only 480 to 500
    // has no block, so 20 are missing. The planned block starts before 800 and is unreviewed; the
    // calendar block at 900 is not.
    EXPECT_EQ(forward, (TimeSummary{170, 170, 150, 50, 10, 50, 20, 1}));
}

TEST(TimeSummary, AddingSaturatesInsteadOfOverflowing)
{
    // Every field has its own value, so adding one field into another would show up.
    TimeSummary total{120, 1, 2, 3, 4, 5, 6, 7};
    total += TimeSummary{90, 10, 20, 30, 40, 50, 60, 70};
    EXPECT_EQ(total, (TimeSummary{210, 11, 22, 33, 44, 55, 66, 77}));

    const std::int64_t max = std::numeric_limits<std::int64_t>::max();
    const std::int64_t min = std::numeric_limits<std::int64_t>::min();
    // The first two fields would pass the limits and must stay at them. The third, max - 1 plus 1,
    // reaches max exactly.
    TimeSummary big{max, min, max - 1, 0, 0, 0, 0, 0};
    big += TimeSummary{5, -5, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(big.worked, max);
    EXPECT_EQ(big.recorded, min);
    EXPECT_EQ(big.planned, max);
}

} // namespace
} // namespace kavel
