#include "domain/timeline/TimelineLogic.h"

#include "domain/timeline/TimelineBlocks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::blockId;
using test::timeBlock;

constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
constexpr MinuteRange workday{480, 1020};

TEST(TimelineLogicPlacement, PutsTheSnappedRequestIntoTheNearestFreeGap)
{
    struct Case {
        const char* what;
        std::vector<TimeBlock> blocks;
        std::int64_t duration;
        std::int64_t requested;
        bool anchored;
        std::optional<PlacementPlan> expected;
    };
    const std::vector<TimeBlock> twoBlocks{timeBlock('A', 540, 600), timeBlock('B', 650, 700)};
    const Case cases[] = {
        {"free day: snapping alone is no adjustment", {}, 30, 602, false, PlacementPlan{600, 630, false}},
        {"request fits its gap", twoBlocks, 30, 612, false, PlacementPlan{610, 640, false}},
        {"gap shorter than the duration is filled whole", twoBlocks, 60, 612, false, PlacementPlan{600, 650, true}},
        {"shifted back as little as possible", twoBlocks, 30, 630, false, PlacementPlan{620, 650, true}},
        {"gap end counts as inside", {timeBlock('A', 480, 540), timeBlock('B', 600, 1020)}, 30, 600, false,
         PlacementPlan{570, 600, true}},
        {"blocks are clipped to the range", {timeBlock('A', 400, 500)}, 30, 480, false, PlacementPlan{500, 530, true}},
        // No zero-length gap at 600 between touching blocks (it would lie at distance 0); both
        // real gaps lie 60 minutes away, and the earlier one wins.
        {"touching blocks, equal distances", {timeBlock('A', 540, 600), timeBlock('B', 600, 660)}, 30, 600, false,
         PlacementPlan{510, 540, true}},
        {"a later gap must be strictly nearer", {timeBlock('A', 540, 600)}, 30, 570, false,
         PlacementPlan{510, 540, true}},
        {"anchored at the gap start", twoBlocks, 30, 612, true, PlacementPlan{600, 630, true}},
        {"anchored at the snapped request", twoBlocks, 30, 598, true, PlacementPlan{600, 630, false}},
        {"anchored and cut at the gap end", twoBlocks, 60, 600, true, PlacementPlan{600, 650, true}},
        {"anchored in free time moves to the gap start", {}, 30, 700, true, PlacementPlan{480, 510, true}},
        {"covered range", {timeBlock('A', 400, 700), timeBlock('B', 690, 1100)}, 30, 600, false, std::nullopt},
        {"overlapping blocks of every kind occupy",
         {timeBlock('A', 480, 700, BlockKind::calendar), timeBlock('B', 650, 1020, BlockKind::pause)}, 30, 600, true,
         std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimelineLogic::planPlacement(c.blocks, c.duration, c.requested, workday, std::nullopt, c.anchored),
                  c.expected)
            << c.what;
}

TEST(TimelineLogicPlacement, RoundsHalvesAwayFromZero)
{
    const std::pair<std::int64_t, std::int64_t> cases[] = {{2, 0}, {3, 5}, {7, 5}, {8, 10}, {-2, 0}, {-3, -5}, {-8, -10}};
    for (const auto& [requested, snapped] : cases)
        EXPECT_EQ(TimelineLogic::planPlacement({}, 10, requested, MinuteRange{-100, 100}, std::nullopt, false),
                  (PlacementPlan{snapped, snapped + 10, false}))
            << requested;
}

TEST(TimelineLogicPlacement, TheExcludedBlockDoesNotOccupyItsOwnPlace)
{
    const std::vector<TimeBlock> blocks{timeBlock('A', 600, 660), timeBlock('B', 700, 720)};
    EXPECT_EQ(TimelineLogic::planPlacement(blocks, 60, 600, workday, blockId('A'), false),
              (PlacementPlan{600, 660, false}));
    EXPECT_EQ(TimelineLogic::planPlacement(blocks, 60, 600, workday, std::nullopt, false),
              (PlacementPlan{540, 600, true}));
}

TEST(TimelineLogicPlacement, AnEmptyOrReversedRangeHoldsNoFreeMinute)
{
    EXPECT_EQ(TimelineLogic::planPlacement({}, 30, 600, MinuteRange{600, 600}, std::nullopt, false), std::nullopt);
    EXPECT_EQ(TimelineLogic::planPlacement({}, 30, 600, MinuteRange{700, 600}, std::nullopt, true), std::nullopt);
    // A single free minute is still a gap.
    EXPECT_EQ(TimelineLogic::planPlacement({timeBlock('A', 480, 1019)}, 30, 600, workday, std::nullopt, false),
              (PlacementPlan{1019, 1020, true}));
}

TEST(TimelineLogicPlacement, ExtremeRequestsAndDurationsSaturate)
{
    EXPECT_EQ(TimelineLogic::planPlacement({}, highest, 600, workday, std::nullopt, false),
              (PlacementPlan{480, 1020, true}));
    EXPECT_EQ(TimelineLogic::planPlacement({}, highest, 600, workday, std::nullopt, true),
              (PlacementPlan{480, 1020, true}));
    EXPECT_EQ(TimelineLogic::planPlacement({}, 30, lowest, workday, std::nullopt, false),
              (PlacementPlan{480, 510, true}));
    EXPECT_EQ(TimelineLogic::planPlacement({}, 30, highest, workday, std::nullopt, false),
              (PlacementPlan{990, 1020, true}));
    EXPECT_EQ(TimelineLogic::planPlacement({timeBlock('A', lowest, highest)}, 30, 600, MinuteRange{lowest, highest},
                                           std::nullopt, false),
              std::nullopt);
    // Snapped start near the top: the end stops at the largest minute instead of wrapping.
    const auto top = TimelineLogic::planPlacement({}, 30, highest, MinuteRange{0, highest}, std::nullopt, false);
    ASSERT_TRUE(top);
    EXPECT_LE(top->startMinute, top->endMinute);
    EXPECT_EQ(top->endMinute, highest);
}

TEST(TimelineLogicMovePreview, KeepsTheBlockInsideTheRangeAndDescribesItsSurroundings)
{
    const TimeBlock moved = timeBlock('A', 800, 860);
    const TimeBlock before = timeBlock('B', 540, 600);
    const TimeBlock after = timeBlock('C', 720, 780);

    MovePreview expected{moved.id, moved.title, 800, 860, 960, 1020, 480, 1020, {}, std::nullopt};
    EXPECT_EQ(TimelineLogic::movePreview({moved}, moved.id, 1000, workday), expected);

    // Free space between blocks ending at 600 and starting at 720.
    expected.proposedStart = 630;
    expected.proposedEnd = 690;
    expected.freeWindowStart = 600;
    expected.freeWindowEnd = 720;
    EXPECT_EQ(TimelineLogic::movePreview({after, moved, before}, moved.id, 632, workday), expected);

    // Onto a block: the overlap, no free window, and that block may be shortened.
    const TimeBlock under = timeBlock('D', 600, 660);
    expected.freeWindowStart = std::nullopt;
    expected.freeWindowEnd = std::nullopt;
    expected.overlaps = {MoveOverlap{under.id, under.title, 600, 660, 30}};
    expected.adjustablePreviousID = under.id;
    EXPECT_EQ(TimelineLogic::movePreview({moved, under}, moved.id, 630, workday), expected);
}

TEST(TimelineLogicMovePreview, ProposedStartIsSnappedAndClampedToTheRange)
{
    struct Case {
        TimeBlock moved;
        std::int64_t requested;
        std::int64_t start;
        std::int64_t end;
    };
    const Case cases[] = {
        {timeBlock('A', 600, 660), 612, 610, 670},
        {timeBlock('A', 600, 660), 300, 480, 540},
        {timeBlock('A', 600, 660), 2000, 960, 1020},
        {timeBlock('A', 0, 600), 700, 480, 1080}, // longer than the range: starts at its lower end
        {timeBlock('A', lowest, highest), 700, 480, highest},
        {timeBlock('A', 600, 660), lowest, 480, 540},
    };
    for (const Case& c : cases) {
        const auto preview = TimelineLogic::movePreview({c.moved}, c.moved.id, c.requested, workday);
        ASSERT_TRUE(preview) << c.requested;
        EXPECT_EQ(preview->proposedStart, c.start) << c.requested;
        EXPECT_EQ(preview->proposedEnd, c.end) << c.requested;
        EXPECT_EQ(preview->originalStart, c.moved.startMinute);
        EXPECT_EQ(preview->originalEnd, c.moved.endMinute);
    }
    EXPECT_EQ(TimelineLogic::movePreview({timeBlock('A', 600, 660)}, blockId('Z'), 600, workday), std::nullopt);
}

TEST(TimelineLogicMovePreview, TouchingBlocksBoundTheFreeWindowWithoutOverlapping)
{
    const TimeBlock moved = timeBlock('A', 800, 860);
    const auto preview = TimelineLogic::movePreview(
        {moved, timeBlock('B', 570, 630), timeBlock('C', 500, 520), timeBlock('D', 690, 700), timeBlock('E', 900, 950)},
        moved.id, 630, workday);
    ASSERT_TRUE(preview);
    EXPECT_TRUE(preview->overlaps.empty());
    EXPECT_EQ(preview->freeWindowStart, 630);
    EXPECT_EQ(preview->freeWindowEnd, 690);
    EXPECT_EQ(preview->adjustablePreviousID, std::nullopt);
}

TEST(TimelineLogicMovePreview, ListsOverlapsInOrderAndPicksTheLatestStartingBlockToShorten)
{
    const TimeBlock moved = timeBlock('A', 300, 360);
    const TimeBlock longer = timeBlock('F', 600, 720);
    const TimeBlock shorter = timeBlock('E', 600, 700);
    const TimeBlock later = timeBlock('G', 610, 650);
    const TimeBlock twinOfLater = timeBlock('B', 610, 650);

    const auto all = TimelineLogic::movePreview({moved, later, longer, shorter, twinOfLater}, moved.id, 630, workday);
    ASSERT_TRUE(all);
    std::vector<QUuid> order;
    for (const MoveOverlap& overlap : all->overlaps)
        order.push_back(overlap.blockID);
    // By start, then end; equal blocks keep their input order, not their id order.
    EXPECT_EQ(order, (std::vector<QUuid>{shorter.id, longer.id, later.id, twinOfLater.id}));
    EXPECT_EQ(all->overlaps[0].overlapMinutes, 60);
    EXPECT_EQ(all->overlaps[2].overlapMinutes, 20);
    EXPECT_EQ(all->adjustablePreviousID, later.id);

    EXPECT_EQ(TimelineLogic::movePreview({moved, shorter, longer}, moved.id, 630, workday)->adjustablePreviousID,
              longer.id);
    // A block that starts after the proposed start overlaps but cannot be shortened to make room.
    EXPECT_EQ(TimelineLogic::movePreview({moved, timeBlock('H', 640, 700)}, moved.id, 630, workday)
                  ->adjustablePreviousID,
              std::nullopt);
}

TEST(TimelineLogicMovePreview, AZeroLengthBlockOverlapsNothingAndShortensNothing)
{
    const TimeBlock moved = timeBlock('A', 600, 600);
    const auto preview = TimelineLogic::movePreview({moved, timeBlock('B', 500, 700)}, moved.id, 650, workday);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->proposedStart, 650);
    EXPECT_EQ(preview->proposedEnd, 650);
    EXPECT_TRUE(preview->overlaps.empty());
    EXPECT_EQ(preview->adjustablePreviousID, std::nullopt);
    EXPECT_EQ(preview->freeWindowStart, 480);
    EXPECT_EQ(preview->freeWindowEnd, 1020);
}

} // namespace
} // namespace kavel
