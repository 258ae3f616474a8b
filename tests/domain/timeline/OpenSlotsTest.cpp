/*
 * Checks how openSlots turns a day's blocks into the stretches that still need attention. It
 * yields two kinds: uncovered parts of the work window up to a horizon, and groups of calendar
 * copies to be reviewed, all ordered by start. Blocks of the other kinds only cover time. The
 * helpers build expected slots with their hints, so comparing whole slots also checks the wording.
 */
#include "domain/timeline/TimelineLogic.h"

#include "domain/timeline/TimelineBlocks.h"
#include "support/TestSupport.h"
#include "foundation/l10n/AppLocalization.h"

#include <gtest/gtest.h>

#include <limits>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::blockId;
using test::timeBlock;

// Builds the hint by the rule under test: up to 30 minutes it names the length, from 31 it says
// that an entry is missing. It subtracts plainly, so it suits only ordinary minutes.
OpenSlot missing(std::int64_t start, std::int64_t end)
{
    const std::int64_t length = end - start;
    return OpenSlot{start, end, length > 30 ? l10n(u"Tätigkeit fehlt") : l10n(u"%@ Min. offen", {QString::number(length)}),
                    OpenSlotKind::missing()};
}

// The ids have to be given in block order, because the slots are compared with their lists of ids
// as they stand.
OpenSlot review(std::int64_t start, std::int64_t end, std::vector<QUuid> ids)
{
    // A single copy has a text of its own; from two on the count is filled in.
    const QString hint = ids.size() == 1 ? l10n(u"1 Termin prüfen")
                                         : l10n(u"%@ Termine prüfen", {QString::number(ids.size())});
    return OpenSlot{start, end, hint, OpenSlotKind::calendarReview(std::move(ids))};
}

TimeBlock calendarCopy(char letter, std::int64_t start, std::int64_t end)
{
    return timeBlock(letter, start, end, BlockKind::calendar);
}

TEST(TimelineLogicOpenSlots, FindsUncoveredStretchesOfTheWindowUpToTheHorizon)
{
    struct Case {
        const char* what;
        std::vector<TimeBlock> blocks;
        // The horizon: 1440 leaves a whole day open, while a smaller value such as 500 stands for
        // a day that has only got as far as 08:20.
        std::int64_t through;
        std::int64_t start;
        std::int64_t end;
        std::vector<OpenSlot> expected;
    };
    // Covered time may only grow along the walk. With 540 to 600 and 560 to 620 it reaches 620, so
    // the gap before 650 starts there; with 560 to 580 nested in 540 to 600 it stays at 600 and
    // does not fall back to 580.
    const Case cases[] = {
        {"past day without blocks", {}, 1440, 480, 1020, {missing(480, 1020)}},
        {"today at 08:20", {}, 500, 480, 1020, {missing(480, 500)}},
        {"horizon before the window", {}, 470, 480, 1020, {}},
        {"horizon inside a block", {timeBlock('A', 480, 600)}, 540, 480, 1020, {}},
        {"gap of exactly 30 and of 31 minutes",
         {timeBlock('A', 510, 600), timeBlock('B', 631, 1020)}, 1440, 480, 1020,
         {missing(480, 510), missing(600, 631)}},
        {"a single minute is a slot", {timeBlock('A', 481, 1020)}, 1440, 480, 1020, {missing(480, 481)}},
        {"block reaching into the window from before", {timeBlock('A', 470, 490)}, 1440, 480, 540, {missing(490, 540)}},
        {"nested blocks", {timeBlock('A', 540, 600), timeBlock('B', 560, 580)}, 1440, 540, 660, {missing(600, 660)}},
        {"overlapping blocks never give a negative stretch",
         {timeBlock('B', 560, 620), timeBlock('A', 540, 600), timeBlock('C', 650, 700)}, 1440, 540, 700,
         {missing(620, 650)}},
        {"blocks outside the window are ignored",
         {timeBlock('A', 300, 400), timeBlock('B', 1100, 1200)}, 1440, 480, 540, {missing(480, 540)}},
        {"pauses and planned entries cover their time",
         {timeBlock('A', 480, 500, BlockKind::pause), timeBlock('B', 500, 540, BlockKind::planned)}, 1440, 480, 560,
         {missing(540, 560)}},
        {"empty window", {}, 1440, 600, 600, {}},
        {"reversed window", {timeBlock('A', 400, 500)}, 1440, 600, 300, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimelineLogic::openSlots(c.blocks, c.through, c.start, c.end), c.expected) << c.what;
}

TEST(TimelineLogicOpenSlots, ShortGapsNameTheirLengthAndLongOnesSayAnEntryIsMissing)
{
    // The gaps are 480 to 510 and 600 to 631, so 30 and 31 minutes, one on each side of the limit
    // for the hint.
    const auto slots = TimelineLogic::openSlots({timeBlock('A', 510, 600), timeBlock('B', 631, 1020)}, 1440, 480, 1020);
    ASSERT_EQ(slots.size(), 2u);
    EXPECT_EQ(slots[0].hint, l10n(u"%@ Min. offen", {QStringLiteral("30")}));
    EXPECT_EQ(slots[1].hint, l10n(u"Tätigkeit fehlt"));
    // Makes sure that the two texts really differ; equal translations would let the checks above
    // pass without showing the limit.
    EXPECT_NE(slots[0].hint, slots[1].hint);

    test::ScopedLanguage french(AppLanguage::fr);
    // Called after the switch, because the hint is text made during the call and does not change
    // with the language later.
    const auto frenchSlots = TimelineLogic::openSlots({}, 500, 480, 1020);
    ASSERT_EQ(frenchSlots.size(), 1u);
    EXPECT_EQ(frenchSlots[0].hint, l10n(u"%@ Min. offen", {QStringLiteral("20")}));
}

TEST(TimelineLogicOpenSlots, GroupsTouchingOrOverlappingCalendarCopiesForReview)
{
    struct Case {
        const char* what;
        std::vector<TimeBlock> blocks;
        // Only the start of a copy is held against this horizon. A copy from 600 to 660 is offered
        // at 601 with its full end, while a missing stretch would be cut there.
        std::int64_t through;
        std::vector<OpenSlot> expected;
    };
    // A copy joins the group if it starts no later than the group's end so far: 600 after 600
    // joins, 601 does not. The end must be the largest seen: D at 690 joins because B reaches 700,
    // although C, the copy just before it, ends at 580.
    const Case cases[] = {
        {"touching copies form one group", {calendarCopy('B', 600, 660), calendarCopy('A', 540, 600)}, 1440,
         {review(540, 660, {blockId('A'), blockId('B')})}},
        {"a minute apart they are two groups", {calendarCopy('A', 540, 600), calendarCopy('B', 601, 660)}, 1440,
         {review(540, 600, {blockId('A')}), review(601, 660, {blockId('B')})}},
        {"group end is the largest end, ids in block order",
         {calendarCopy('C', 560, 580), calendarCopy('B', 540, 700), calendarCopy('A', 540, 600),
          calendarCopy('D', 690, 720)},
         1440, {review(540, 720, {blockId('A'), blockId('B'), blockId('C'), blockId('D')})}},
        {"a copy starting at the horizon is not offered", {calendarCopy('A', 600, 660)}, 600, {}},
        {"a copy starting a minute before it is, with its full end", {calendarCopy('A', 600, 660)}, 601,
         {review(600, 660, {blockId('A')})}},
        {"other kinds are never reviewed", {timeBlock('A', 540, 600, BlockKind::planned)}, 1440, {}},
        {"zero-length copies alone give nothing", {calendarCopy('A', 600, 600), calendarCopy('B', 600, 600)}, 1440, {}},
        {"a zero-length copy joins a group it touches", {calendarCopy('A', 600, 600), calendarCopy('B', 600, 630)}, 1440,
         {review(600, 630, {blockId('A'), blockId('B')})}},
        {"a negative copy keeps its own end",
         {calendarCopy('A', -10, -5)}, 1440, {review(-10, -5, {blockId('A')})}},
    };
    // An empty window: only review slots, wherever the copies lie.
    for (const Case& c : cases)
        EXPECT_EQ(TimelineLogic::openSlots(c.blocks, c.through, 900, 900), c.expected) << c.what;
}

// Calendar copies take part twice: they cover their time like other blocks, so no missing slot
// lies under them, and they form review slots as well.
TEST(TimelineLogicOpenSlots, ACalendarCopyCoversItsTimeAndAllSlotsComeOutOrderedByStart)
{
    // Fully covered by one copy: only its review group.
    EXPECT_EQ(TimelineLogic::openSlots({calendarCopy('A', 480, 1020)}, 1440, 480, 1020),
              (std::vector<OpenSlot>{review(480, 1020, {blockId('A')})}));

    // Found missing slots first and groups after; the result interleaves them by start.
    const std::vector<TimeBlock> blocks{calendarCopy('A', 400, 420), timeBlock('B', 540, 600),
                                        calendarCopy('C', 620, 640), timeBlock('D', 640, 660)};
    // The copy at 400 lies before the window and is still offered for review. Inside it, coverage
    // to 600, from 620 to 640 and from there to 660 leaves 600 to 620 and 660 to 700 missing.
    EXPECT_EQ(TimelineLogic::openSlots(blocks, 1440, 540, 700),
              (std::vector<OpenSlot>{review(400, 420, {blockId('A')}), missing(600, 620),
                                     review(620, 640, {blockId('C')}), missing(660, 700)}));
}

// A block that ends before it starts is treated as absent, both for coverage and for review
// groups. In the first case the time from 480 to 800 therefore stays one stretch, and only B
// divides the window.
TEST(TimelineLogicOpenSlots, AReversedBlockCoversNothingAndNeverYieldsOverlappingSlots)
{
    // Taken at its start, 700-600 would end one slot at 700 and start the next at 600.
    EXPECT_EQ(TimelineLogic::openSlots({timeBlock('A', 700, 600), timeBlock('B', 800, 900)}, 1440, 480, 1020),
              (std::vector<OpenSlot>{missing(480, 800), missing(900, 1020)}));
    // A reversed copy ahead of a real one at the same start: it neither cuts the missing stretch
    // twice nor joins the real copy's group.
    EXPECT_EQ(TimelineLogic::openSlots({calendarCopy('A', 600, 500), calendarCopy('B', 600, 650)}, 1440, 540, 650),
              (std::vector<OpenSlot>{missing(540, 600), review(600, 650, {blockId('B')})}));
}

TEST(TimelineLogicOpenSlots, WindowsNoDayHoldsDoNotOverflow)
{
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    const auto slots = TimelineLogic::openSlots({timeBlock('A', 0, 1440)}, highest, lowest, highest);
    ASSERT_EQ(slots.size(), 2u);
    // Start and end are checked one by one, since the missing helper would itself overflow when it
    // subtracts these bounds.
    EXPECT_EQ(slots[0].startMinute, lowest);
    EXPECT_EQ(slots[0].endMinute, 0);
    // This stretch is 2^63 minutes long, one more than the type can hold. A length wrapped to a
    // negative number would pick the hint for short gaps.
    EXPECT_EQ(slots[0].hint, l10n(u"Tätigkeit fehlt"));
    EXPECT_EQ(slots[1].startMinute, 1440);
    EXPECT_EQ(slots[1].endMinute, highest);
}

} // namespace
} // namespace kavel
