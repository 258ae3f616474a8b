/*
 * Pins the minute arithmetic behind quick capture: which range is proposed for a new entry, how
 * dragging changes a range, and how the drag edges are written as text. The functions under test
 * are static and keep no state, so most cases are rows of input and expected range that a loop
 * runs through. Both calculations are also driven with the smallest and largest 64-bit minutes,
 * where plain signed addition or subtraction would overflow.
 */
#include "capture/model/QuickCaptureLogic.h"

#include "support/TestSupport.h"

#include <limits>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using Edge = QuickCaptureLogic::Edge;

constexpr std::int64_t hm(std::int64_t h, std::int64_t m) { return h * 60 + m; }

// Accepts bounds in any order and of any size, which the test with extreme minutes relies on.
TimeBlock block(std::int64_t start, std::int64_t end, BlockKind kind = BlockKind::logged)
{
    TimeBlock b;
    b.id = QUuid::createUuid();
    b.title = QStringLiteral("Block");
    b.startMinute = start;
    b.endMinute = end;
    b.kind = kind;
    return b;
}

struct InitialCase {
    const char* name;
    // Bounds only. The loop that builds the blocks assigns the kinds, so a case can't express one.
    std::vector<std::pair<std::int64_t, std::int64_t>> blocks;
    std::int64_t now;
    MinuteRange expected;
};

// The end is now rounded down to five minutes, and the start lies 30 minutes before it or at the
// end of the last block, whichever is later. At 10:02 with a block until 09:50 that gives 09:50 to
// 10:00, just the 10 minutes required. With a block until 09:55 only 5 remain, so the search moves
// in front of that block and finds 08:30 to 09:00.
TEST(QuickCaptureLogic, InitialRangeEndsAtTheLatestFreeMarkBeforeNow)
{
    // The edges of the day need their own rules. 00:07 rounds down to 5, too short a range from
    // midnight, so the end is raised to 10. If no gap is found, the fallback is the last 30
    // minutes, cut off at midnight, even though it overlaps a block. A now outside the day is
    // first brought back into it: 2000 becomes 1440.
    const std::vector<InitialCase> cases = {
        {"empty day, 30 minutes back", {}, hm(10, 2), {hm(9, 30), hm(10, 0)}},
        {"late evening floors to the mark", {}, hm(23, 59), {hm(23, 25), hm(23, 55)}},
        {"just after midnight raises the end", {}, hm(0, 7), {0, 10}},
        {"exactly ten free minutes", {{hm(9, 0), hm(9, 50)}}, hm(10, 2), {hm(9, 50), hm(10, 0)}},
        {"capped at thirty minutes", {{hm(8, 0), hm(9, 45)}}, hm(10, 20), {hm(9, 50), hm(10, 20)}},
        {"too short before now, steps behind the block", {{hm(9, 0), hm(9, 55)}}, hm(10, 2), {hm(8, 30), hm(9, 0)}},
        {"a block's own end counts as covered", {{hm(9, 0), hm(10, 0)}}, hm(10, 2), {hm(8, 30), hm(9, 0)}},
        {"a block starting at the end is ignored", {{hm(10, 0), hm(11, 0)}}, hm(10, 2), {hm(9, 30), hm(10, 0)}},
        {"two earlier blocks: the later end bounds the start",
         {{hm(8, 0), hm(9, 0)}, {hm(9, 10), hm(9, 45)}},
         hm(10, 0),
         {hm(9, 45), hm(10, 0)}},
        {"blocks in any order and kind", {{hm(9, 40), hm(9, 50)}, {hm(6, 0), hm(7, 0)}}, hm(10, 0), {hm(9, 50), hm(10, 0)}},
        {"a block from the previous day counts from midnight", {{-120, -10}}, 10, {0, 10}},
        {"full morning: fallback before now", {{0, hm(10, 0)}}, hm(10, 0), {hm(9, 30), hm(10, 0)}},
        {"full first minutes: fallback from midnight", {{0, 20}}, 20, {0, 20}},
        {"now beyond the day", {}, 2000, {hm(23, 30), 1440}},
        {"now before the day", {}, -7, {0, 10}},
    };
    for (const InitialCase& c : cases) {
        std::vector<TimeBlock> blocks;
        // The size is read before the block is added, so the kinds alternate from pause to
        // calendar. The expected ranges hold regardless, as kind plays no part in the proposal.
        for (const auto& [start, end] : c.blocks)
            blocks.push_back(block(start, end, blocks.size() % 2 ? BlockKind::calendar : BlockKind::pause));
        EXPECT_EQ(QuickCaptureLogic::initialRange(blocks, c.now, hm(8, 0)), c.expected) << c.name;
    }
}

// The third argument is accepted but has no influence: 07:00 and 12:00 lie on either side of the
// proposal and give the same range.
TEST(QuickCaptureLogic, InitialRangeIgnoresTheCoreStart)
{
    const std::vector<TimeBlock> blocks = {block(hm(9, 0), hm(9, 50))};
    EXPECT_EQ(QuickCaptureLogic::initialRange(blocks, hm(10, 2), hm(7, 0)),
              QuickCaptureLogic::initialRange(blocks, hm(10, 2), hm(12, 0)));
}

TEST(QuickCaptureLogic, InitialRangeSurvivesExtremeMinutes)
{
    constexpr auto big = std::numeric_limits<std::int64_t>::max();
    constexpr auto small = std::numeric_limits<std::int64_t>::min();
    // Subtracting these bounds from each other doesn't fit into 64 bits, and signed overflow is
    // undefined in C++. The second block even ends before it starts.
    const std::vector<TimeBlock> blocks = {block(small, big), block(big, small)};
    // The first block covers every candidate, so the proposal is the fallback.
    EXPECT_EQ(QuickCaptureLogic::initialRange(blocks, big, 0), (MinuteRange{hm(23, 30), 1440}));
    EXPECT_EQ(QuickCaptureLogic::initialRange({}, small, 0), (MinuteRange{0, 10}));
}

struct DragCase {
    MinuteRange from;
    // Raw minutes of the drag, before they are rounded to a step.
    std::int64_t delta;
    Edge edge;
    MinuteRange expected;
};

// The distance is rounded to the nearest five minutes and then added, so 2 does nothing, -3 moves
// by -5 and 13 by 15. It is the distance that is rounded and not the resulting time.
TEST(QuickCaptureLogic, DragMovesInFiveMinuteStepsInsideTheDay)
{
    const MinuteRange nine{hm(9, 0), hm(9, 30)};
    // Moving keeps the length: 23:00 to 23:50 dragged by 60 stops at 23:10 to 24:00. Dragging one
    // edge keeps 10 minutes to the other, so a start pulled by 40 from 09:00 stops at 09:20 before
    // an end of 09:30.
    const std::vector<DragCase> cases = {
        {nine, 13, Edge::move, {hm(9, 15), hm(9, 45)}},
        {nine, 2, Edge::move, nine},
        {nine, -2, Edge::move, nine},
        {nine, -3, Edge::move, {hm(8, 55), hm(9, 25)}},
        {nine, 7, Edge::start, {hm(9, 5), hm(9, 30)}},
        {nine, 40, Edge::start, {hm(9, 20), hm(9, 30)}},
        {nine, -40, Edge::end, {hm(9, 0), hm(9, 10)}},
        {nine, 8, Edge::end, {hm(9, 0), hm(9, 40)}},
        {{hm(23, 0), hm(23, 50)}, 60, Edge::move, {hm(23, 10), 1440}},
        {{20, 50}, -60, Edge::move, {0, 30}},
        {{hm(23, 30), hm(23, 50)}, 30, Edge::end, {hm(23, 30), 1440}},
        // The floor at midnight wins over the minimum length, the minimum over 24:00.
        {{0, 5}, 25, Edge::start, {0, 5}},
        {{0, 5}, -25, Edge::start, {0, 5}},
        {{hm(23, 55), 1440}, -30, Edge::end, {hm(23, 55), 1445}},
        // Bounds off the grid stay off it.
        {{hm(9, 3), hm(9, 33)}, 5, Edge::move, {hm(9, 8), hm(9, 38)}},
    };
    for (const DragCase& c : cases) {
        EXPECT_EQ(QuickCaptureLogic::drag(c.from, c.delta, c.edge), c.expected)
            << toText(c.edge).toStdString() << " " << c.from.lower << "-" << c.from.upper << " by " << c.delta;
    }
}

TEST(QuickCaptureLogic, DragSaturatesInsteadOfOverflowing)
{
    constexpr auto big = std::numeric_limits<std::int64_t>::max();
    constexpr auto small = std::numeric_limits<std::int64_t>::min();
    const MinuteRange nine{hm(9, 0), hm(9, 30)};
    EXPECT_EQ(QuickCaptureLogic::drag(nine, big, Edge::move), (MinuteRange{hm(23, 30), 1440}));
    EXPECT_EQ(QuickCaptureLogic::drag(nine, small, Edge::move), (MinuteRange{0, 30}));
    EXPECT_EQ(QuickCaptureLogic::drag(nine, big, Edge::end), (MinuteRange{hm(9, 0), 1440}));
    EXPECT_EQ(QuickCaptureLogic::drag(nine, small, Edge::start), (MinuteRange{0, hm(9, 30)}));
    // A range no day holds still gives an answer.
    const MinuteRange huge{small, big};
    EXPECT_EQ(QuickCaptureLogic::drag(huge, 5, Edge::move), (MinuteRange{0, big}));
    // The minimum end would be big - 3 + 10, which overflows, so the end stays at big.
    EXPECT_EQ(QuickCaptureLogic::drag({big - 3, big}, 5, Edge::end), (MinuteRange{big - 3, big}));
}

// The loop would still pass if an edge's text were renamed, so one text is also fixed literally.
// Reading is case-sensitive, and unknown or empty text gives no edge.
TEST(QuickCaptureLogic, EdgeTextsRoundTrip)
{
    for (const Edge edge : allQuickCaptureEdges)
        EXPECT_EQ(quickCaptureEdgeFromText(toText(edge)), edge);
    EXPECT_EQ(toText(Edge::move), QStringLiteral("move"));
    EXPECT_EQ(quickCaptureEdgeFromText(u"Move"), std::nullopt);
    EXPECT_EQ(quickCaptureEdgeFromText(u""), std::nullopt);
}

} // namespace
} // namespace kavel
