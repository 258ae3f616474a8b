/*
 * Checks which block comes up next after a given minute and which minute a day's timeline first
 * brings into view. nextBlock is tested on an unsorted list, so the answer must come from the
 * block order and not from the position in the vector. initialFocusMinute takes the present
 * instant, an instant of the shown day, the blocks, an optional work window and the calendar that
 * decides both the day and the minute.
 */
#include "domain/timeline/TimelineLogic.h"

#include "foundation/core/Calendar.h"
#include "foundation/core/UuidText.h"
#include "domain/timeline/TimelineBlocks.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::blockId;
using test::timeBlock;

TEST(TimelineLogicNextBlock, FindsTheFirstBlockInBlockOrderThatStartsStrictlyLater)
{
    // Guards the test data: were the ids null or out of order, the tie between X and Y below would
    // prove nothing.
    ASSERT_FALSE(blockId('X').isNull());
    ASSERT_TRUE(uuidTextLess(blockId('X'), blockId('Y')));
    const std::vector<TimeBlock> blocks{timeBlock('A', 600, 630), timeBlock('C', 599, 700), timeBlock('B', 600, 620),
                                        timeBlock('Z', 1440, 1440), timeBlock('D', 800, 820)};
    // C starts at 599 itself and is skipped. A and B both start at 600, and B wins because it ends
    // first, at 620 against 630.
    EXPECT_EQ(TimelineLogic::nextBlock(599, blocks, std::nullopt), blocks[2]);
    // The excluded id is passed over and the search goes on to the next in order, here A.
    EXPECT_EQ(TimelineLogic::nextBlock(599, blocks, blockId('B')), blocks[0]);
    EXPECT_EQ(TimelineLogic::nextBlock(598, blocks, std::nullopt), blocks[1]);
    EXPECT_EQ(TimelineLogic::nextBlock(0, {timeBlock('Y', 600, 620), timeBlock('X', 600, 620)}, std::nullopt)
                  ->id,
              blockId('X'));
    // A block at the very minute given is not next; none starts at or after 1440.
    EXPECT_EQ(TimelineLogic::nextBlock(800, blocks, std::nullopt), std::nullopt);
    // Minutes outside 0 to 1439 give no block, even -5, which has later blocks to offer.
    for (const std::int64_t outside : {std::int64_t(-5), std::int64_t(-1), std::int64_t(1440), std::int64_t(5000)})
        EXPECT_EQ(TimelineLogic::nextBlock(outside, blocks, std::nullopt), std::nullopt) << outside;
    // Z starts later, at 1440, but that is already the end of the day.
    EXPECT_EQ(TimelineLogic::nextBlock(1439, blocks, std::nullopt), std::nullopt);
}

class TimelineLogicInitialFocus : public ::testing::Test {
protected:
    // The given time is the present; the shown day is passed as 23:30 of the same date, so only
    // its date can matter, not its time.
    std::optional<std::int64_t> focus(int hour, int minute, const std::vector<TimeBlock>& blocks,
                                      std::optional<WorkWindow> window)
    {
        return TimelineLogic::initialFocusMinute(berlin.dateAt(day, hour, minute), berlin.dateAt(day, 23, 30), blocks,
                                                 window, berlin);
    }

    const Calendar berlin{QTimeZone("Europe/Berlin")};
    const QDate day{2026, 3, 2};
    const WorkWindow office{480, 1020};
};

TEST_F(TimelineLogicInitialFocus, IsNoneForAnotherDayThanToday)
{
    const Date now = berlin.dateAt(day, 12, 0);
    EXPECT_EQ(TimelineLogic::initialFocusMinute(now, berlin.dateAt(day.addDays(1), 0, 0), {}, office, berlin),
              std::nullopt);
    EXPECT_EQ(TimelineLogic::initialFocusMinute(now, berlin.dateAt(day.addDays(-1), 23, 59), {}, office, berlin),
              std::nullopt);
    // Two instants without a day are not the same day either.
    const Date nowhere{std::nan("")};
    EXPECT_EQ(TimelineLogic::initialFocusMinute(nowhere, nowhere, {}, office, berlin), std::nullopt);
    // The same instant is 23:00 on the 2nd in London but already the 3rd in Berlin.
    const Calendar london(QTimeZone("Europe/London"));
    // The office window ends at 17:00 and would turn 23:00 into a fallback; with the whole day
    // open the result is the present minute, 23 * 60 = 1380.
    const WorkWindow allDay{0, 1440};
    EXPECT_EQ(TimelineLogic::initialFocusMinute(london.dateAt(day, 23, 0), berlin.dateAt(day, 12, 0), {}, allDay,
                                                london),
              1380);
    EXPECT_EQ(TimelineLogic::initialFocusMinute(london.dateAt(day, 23, 0), berlin.dateAt(day, 12, 0), {}, allDay,
                                                berlin),
              std::nullopt);
}

TEST_F(TimelineLogicInitialFocus, ChoosesNowInsideTheWindowOrABlockElseJustBeforeTheLatestLoggedWork)
{
    struct Case {
        const char* what;
        int hour;
        int minute;
        std::vector<TimeBlock> blocks;
        std::optional<WorkWindow> window;
        std::int64_t expected;
    };
    // Starts at 420 so that falling back to the window start can be told from the 480 used without
    // a window.
    const WorkWindow early{420, 960};
    // Outside the window and all blocks, the focus goes back from the end of the latest logged
    // block by half its length, at most 30 minutes: 1000 to 1020 gives 1010, while 600 to 900
    // gives 870 and not 750. Without such a block it is the window start.
    const Case cases[] = {
        {"inside the window", 12, 0, {}, office, 720},
        {"at the window's end it is outside", 17, 0, {}, office, 480},
        {"inside a pause after hours", 19, 0, {timeBlock('A', 1130, 1160, BlockKind::pause)}, office, 1140},
        {"half-way back into a short block", 19, 0, {timeBlock('A', 960, 1020)}, office, 990},
        {"shorter still", 19, 0, {timeBlock('A', 1000, 1020)}, office, 1010},
        {"at most 30 minutes back", 19, 0, {timeBlock('A', 600, 900)}, office, 870},
        {"equal ends: the later start wins", 19, 0, {timeBlock('A', 900, 1000), timeBlock('B', 980, 1000)}, office,
         990},
        {"the latest end wins", 19, 0, {timeBlock('B', 980, 1000), timeBlock('A', 600, 1010)}, office, 980},
        {"planned work and later work do not count", 19, 0,
         {timeBlock('A', 960, 1020, BlockKind::planned), timeBlock('B', 1200, 1260)}, office, 480},
        {"before any work, from the window start", 6, 0, {}, early, 420},
        {"before any work, without a window", 6, 0, {}, std::nullopt, 480},
        {"a block holding now counts without a window", 6, 0, {timeBlock('A', 300, 400, BlockKind::calendar)},
         std::nullopt, 360},
    };
    for (const Case& c : cases)
        EXPECT_EQ(focus(c.hour, c.minute, c.blocks, c.window), c.expected) << c.what;
}

} // namespace
} // namespace kavel
