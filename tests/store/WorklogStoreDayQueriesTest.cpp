/*
 * Checks what the store derives from one day's blocks: the open slots, which are either missing
 * work time or calendar copies to review, and the summary that adds them up. Both queries take a
 * date that picks the day and the current time, which decides how much of that day is already due.
 * The work window of the day limits the missing time, whereas copies are offered for review on
 * free days too. The two helpers reduce a slot list to the missing ranges and the number of
 * reviews.
 */
#include "store/WorklogStore.h"
#include "store/WorklogStoreDayQueries.h"
#include "store/WorklogStoreLogQueries.h"
#include "store/WorklogStoreSchedules.h"

#include "StoreTestSupport.h"

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace test;

// `today` is Wednesday 4 March 2026; the store works Monday to Friday, 08:00 to 17:00.
const QDate sunday(2026, 3, 1);

// Keeps the order of the slots, so a comparison with the result also checks that they come in
// order of time.
std::vector<std::pair<std::int64_t, std::int64_t>> missing(const std::vector<OpenSlot>& slots)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> out;
    for (const OpenSlot& s : slots) {
        if (s.kind.isMissing())
            out.emplace_back(s.startMinute, s.endMinute);
    }
    return out;
}

std::size_t reviews(const std::vector<OpenSlot>& slots)
{
    // The count is signed, and the cast keeps the comparisons with 0u and 1u between unsigned
    // values.
    return std::size_t(
        std::count_if(slots.begin(), slots.end(), [](const OpenSlot& s) { return s.kind.isCalendarReview(); }));
}

// A day that is present with an empty list still counts as nothing recorded, while a single
// unreviewed calendar copy is enough to count.
TEST(WorklogStoreDayQueries, ADayWithoutBlocksIsEmptyAndOnlyABlockCountsAsRecorded)
{
    StoreFixture f;
    auto store = f.make();
    EXPECT_TRUE(storeDayQueries(*store).blocks(at(today.addDays(5), 3)).empty());
    EXPECT_FALSE(storeLogQueries(*store).hasRecordedEntries());

    store->setDays({{dayKey(today), {}}, {dayKey(sunday), {}}});
    EXPECT_FALSE(storeLogQueries(*store).hasRecordedEntries());

    store->setDays({{dayKey(today), {}}, {dayKey(sunday), {calendarCopy(1, 600, 660)}}});
    EXPECT_TRUE(storeLogQueries(*store).hasRecordedEntries());
}

// The same blocks lie on three days, so the differences come from the horizon alone. Each day has
// 120 logged minutes and a calendar copy at 660-720.
TEST(WorklogStoreDayQueries, TheHorizonIsNowOnTodayMidnightBeforeAndTheStartOfTheDayAfter)
{
    StoreFixture f;
    auto store = f.make();
    // The 40 seconds are dropped: the horizon is minute 615, so the missing slot is 600-615 and
    // not 600-616.
    const Date now = at(today, 10, 15, 40);
    const std::vector<TimeBlock> day{block(1, 480, 600), calendarCopy(2, 660, 720)};
    store->setDays({{dayKey(today.addDays(-1)), day}, {dayKey(today), day}, {dayKey(today.addDays(1)), day}});

    // Today: nothing after 10:15 is missing yet, and the copy at 11:00 waits for its time.
    EXPECT_EQ(missing(storeDayQueries(*store).openSlots(at(today, 16), now)),
              (std::vector<std::pair<std::int64_t, std::int64_t>>{{600, 615}}));
    EXPECT_EQ(reviews(storeDayQueries(*store).openSlots(at(today, 16), now)), 0u);
    TimeSummary summary = storeDayQueries(*store).summary(at(today, 16), now);
    EXPECT_EQ(summary.missing, 15);
    EXPECT_EQ(summary.worked, 120);
    EXPECT_EQ(summary.unreviewed, 0);

    // Yesterday: the whole window counts.
    const std::vector<OpenSlot> yesterday = storeDayQueries(*store).openSlots(at(today.addDays(-1), 9), now);
    EXPECT_EQ(missing(yesterday), (std::vector<std::pair<std::int64_t, std::int64_t>>{{600, 660}, {720, 1020}}));
    EXPECT_EQ(reviews(yesterday), 1u);
    // The window 480-1020 minus the block and the copy leaves 60 minutes before the copy and 300
    // after it.
    EXPECT_EQ(storeDayQueries(*store).summary(at(today.addDays(-1), 9), now).missing, 360);

    // Tomorrow: no slots at all, and nothing counts as past.
    EXPECT_TRUE(storeDayQueries(*store).openSlots(at(today.addDays(1), 9), now).empty());
    summary = storeDayQueries(*store).summary(at(today.addDays(1), 9), now);
    EXPECT_EQ(summary.worked, 0);
    // Recorded counts the logged 120 minutes even though they lie ahead, while worked stays at 0
    // until their time has passed.
    EXPECT_EQ(summary.recorded, 120);
    EXPECT_EQ(summary.missing, 0);
    EXPECT_EQ(summary.unreviewed, 0);
}

// Without a work window there is nothing to miss, but the copy still yields one review slot that
// names its block. Moving the core hours must not turn a free Sunday into a working day.
TEST(WorklogStoreDayQueries, AFreeDayHasNoMissingTimeButItsCalendarCopiesWaitForReview)
{
    struct Row {
        const char* name;
        QDate day;
        std::function<void(WorklogStore&)> setUp;
    };
    const Row rows[] = {
        {"a Sunday off", sunday, [](WorklogStore&) {}},
        {"a weekday with a free-day override", today.addDays(-1),
         [](WorklogStore& s) { storeSchedules(s).setDayWorkOverride(DayWorkOverride{}, at(today.addDays(-1), 9)); }},
        {"a Sunday off with other core hours", sunday,
         [](WorklogStore& s) { storeSchedules(s).setCoreStartMinute(300); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StoreFixture f;
        auto store = f.make();
        row.setUp(*store);
        store->setDays({{dayKey(row.day), {calendarCopy(1, 600, 660)}}});

        const std::vector<OpenSlot> slots = storeDayQueries(*store).openSlots(at(row.day, 12), at(today, 10));
        ASSERT_EQ(slots.size(), 1u);
        EXPECT_TRUE(slots[0].kind.isCalendarReview());
        EXPECT_EQ(slots[0].kind.blockIDs, std::vector<QUuid>{numberedId(1)});
        const TimeSummary summary = storeDayQueries(*store).summary(at(row.day, 12), at(today, 10));
        EXPECT_EQ(summary.missing, 0);
        EXPECT_EQ(summary.unreviewed, 1);
    }
}

// The override gives the Sunday a window of 540-720. The block 600-630 splits it into 60 and 90
// missing minutes, 150 together.
TEST(WorklogStoreDayQueries, AnOverrideWindowLimitsTheMissingTimeWhateverTheWeekday)
{
    StoreFixture f;
    auto store = f.make();
    storeSchedules(*store).setDayWorkOverride(DayWorkOverride{WorkWindow{540, 720}}, at(sunday, 9));
    store->setDays({{dayKey(sunday), {block(1, 600, 630)}}});

    EXPECT_EQ(missing(storeDayQueries(*store).openSlots(at(sunday, 9), at(today, 10))),
              (std::vector<std::pair<std::int64_t, std::int64_t>>{{540, 600}, {630, 720}}));
    EXPECT_EQ(storeDayQueries(*store).summary(at(sunday, 9), at(today, 10)).missing, 150);
}

TEST(WorklogStoreDayQueries, OnADayTheClockChangeShortensTheHorizonIsTheWallClockMinute)
{
    // Berlin skips 02:00 to 03:00 on 29 March 2026: 04:00 is the 240th minute of the day.
    const QDate shortDay(2026, 3, 29);
    StoreFixture f;
    auto store = f.make();
    // A window from midnight makes the skipped hour fall inside it. At 04:00 three hours have
    // really passed, yet the slot ends at 240 and the summary counts the same 240 minutes.
    storeSchedules(*store).setDayWorkOverride(DayWorkOverride{WorkWindow{0, 600}}, at(shortDay, 9));
    EXPECT_EQ(missing(storeDayQueries(*store).openSlots(at(shortDay, 12), at(shortDay, 4))),
              (std::vector<std::pair<std::int64_t, std::int64_t>>{{0, 240}}));
    EXPECT_EQ(storeDayQueries(*store).summary(at(shortDay, 12), at(shortDay, 4)).missing, 240);
}

} // namespace
} // namespace kavel
