/*
 * Checks how a week is cut into days up to the current minute and what is then derived from them:
 * the summed summary, gaps, entries, hints and their identifiers. The tests of the cutting go
 * through Sources, whose callbacks return fixed data and record their arguments. The tests of the
 * derived lists skip that step: block() makes the input, day() computes summary and slots from it,
 * and reviewOf() wraps the days in a review. Times within a day are minutes since midnight, and a
 * day's horizon is the minute up to which it counts, 1440 for a full day.
 */
#include "workflows/model/WeekReview.h"

#include "foundation/core/Calendar.h"
#include "domain/timeline/TimelineLogic.h"
#include "support/TestSupport.h"
#include "workflows/model/WeekReportContext.h"
#include "workflows/model/WeekReviewSession.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

// A fixed zone keeps day starts and Unix seconds independent of the machine's own zone. It has to
// stand before calendar, which is initialised from it.
const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
const Calendar calendar(berlin);

Date at(QDate day, int h, int min)
{
    return Date::fromDateTime(QDateTime(day, QTime(h, min), berlin));
}

// Without a uuid each block gets a random id, so tests that compare tie order or identifier texts
// pass one in.
TimeBlock block(BlockKind kind, std::int64_t start, std::int64_t end, const char* uuid = nullptr)
{
    TimeBlock b;
    b.id = uuid ? QUuid::fromString(QLatin1StringView(uuid)) : QUuid::createUuid();
    b.title = toText(kind);
    b.kind = kind;
    b.startMinute = start;
    b.endMinute = end;
    return b;
}

// Keeps the order of the blocks, so comparing the result checks sorting as well as membership.
std::vector<QUuid> ids(const std::vector<TimeBlock>& blocks)
{
    std::vector<QUuid> result;
    for (const TimeBlock& b : blocks)
        result.push_back(b.id);
    return result;
}

// A day as the store would fill it: the summary and slots computed from the blocks with a
// working window of 08:00 to 17:00.
WeekReview::Day day(QDate date, std::vector<TimeBlock> blocks, std::int64_t horizon = 1440)
{
    WeekReview::Day d;
    d.date = calendar.startOfDay(date);
    // Summary and slots are computed first, because the move into d.blocks below gives the vector
    // away.
    d.summary = TimeSummary::calculate(blocks, 480, 1020, horizon);
    d.slots = TimelineLogic::openSlots(blocks, horizon, 480, 1020);
    d.blocks = std::move(blocks);
    d.horizon = horizon;
    return d;
}

WeekReview reviewOf(std::vector<WeekReview::Day> days)
{
    WeekReview review;
    // Reads the first day before days is moved from. An empty list falls back to a fixed
    // Wednesday, so the week is valid either way.
    review.week = WorklogWeek(days.empty() ? at({2024, 6, 12}, 12, 0) : days.front().date, calendar);
    review.days = std::move(days);
    return review;
}

// Records what the store sources were asked for.
struct Sources {
    // Both lists grow across calls of build() and are not cleared, so a test that compares them
    // should build just once per Sources.
    std::vector<Date> asked;
    std::vector<Date> nows;

    WeekReview build(const WorklogWeek& week, Date now)
    {
        return WeekReview::build(
            week, now, calendar,
            [this](Date d) {
                asked.push_back(d);
                return std::vector<TimeBlock>{block(BlockKind::logged, 480, 540)};
            },
            [this](Date, Date n) {
                nows.push_back(n);
                return std::vector<OpenSlot>{OpenSlot{540, 600, {}, OpenSlotKind::missing()}};
            },
            [](Date, Date) {
                // One worked hour for each day makes the week's total show how many days were
                // summed.
                TimeSummary s;
                s.worked = 60;
                return s;
            });
    }
};

// The week of 5 June is over by 12 June, so all its days run to 1440 and none is cut at now.
TEST(WeekReview, PastWeekHasSevenFullDays)
{
    const WorklogWeek week(at({2024, 6, 5}, 10, 0), calendar);
    Sources sources;
    const Date now = at({2024, 6, 12}, 9, 30);
    const WeekReview review = sources.build(week, now);
    EXPECT_FALSE(review.isOngoing);
    EXPECT_EQ(review.week, week);
    ASSERT_EQ(review.days.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(review.days[i].date, week.dates[i]);
        EXPECT_EQ(review.days[i].horizon, 1440);
        EXPECT_EQ(review.days[i].summary.worked, 60);
        EXPECT_EQ(review.days[i].blocks.size(), 1u);
        EXPECT_EQ(review.days[i].slots.size(), 1u);
    }
    // Equality with the week's dates proves that the blocks were requested once per day and in
    // order.
    EXPECT_EQ(sources.asked, week.dates);
    // The slot source receives the real now for past days too, not the end of the day in question.
    EXPECT_EQ(sources.nows, std::vector<Date>(7, now));
    EXPECT_EQ(review.summary().worked, 7 * 60);
}

TEST(WeekReview, RunningWeekStopsAtTodaysCurrentMinute)
{
    // Wednesday 2024-06-12, 14:07.
    const Date now = at({2024, 6, 12}, 14, 7);
    const WorklogWeek week(now, calendar);
    Sources sources;
    const WeekReview review = sources.build(week, now);
    EXPECT_TRUE(review.isOngoing);
    ASSERT_EQ(review.days.size(), 3u);
    EXPECT_EQ(review.days[0].horizon, 1440);
    EXPECT_EQ(review.days[1].horizon, 1440);
    EXPECT_EQ(review.days[2].date, calendar.startOfDay(QDate(2024, 6, 12)));
    // 14:07 is 14 * 60 + 7 = 847. Monday and Tuesday are over and stay at 1440; Thursday to Sunday
    // are left out.
    EXPECT_EQ(review.days[2].horizon, 847);

    // On the Sunday the week is still running and complete.
    const WeekReview sunday = sources.build(week, at({2024, 6, 16}, 23, 59));
    EXPECT_TRUE(sunday.isOngoing);
    EXPECT_EQ(sunday.days.size(), 7u);
    EXPECT_EQ(sunday.days.back().horizon, 1439);
}

// The week of 19 June begins after now, so no day is built and no source is called. isOngoing is
// still true here: it tells that the week has not ended, not that it has begun.
TEST(WeekReview, FutureWeekHasNothingToReview)
{
    const WorklogWeek week(at({2024, 6, 19}, 12, 0), calendar);
    Sources sources;
    const WeekReview review = sources.build(week, at({2024, 6, 12}, 14, 7));
    EXPECT_TRUE(review.isOngoing);
    EXPECT_TRUE(review.days.empty());
    EXPECT_TRUE(sources.asked.empty());
    EXPECT_EQ(review.summary(), TimeSummary{});
    EXPECT_TRUE(review.gaps().empty());
    EXPECT_TRUE(review.entries().empty());
    EXPECT_TRUE(review.hints().empty());
}

TEST(WeekReview, BuildWithoutSourcesGivesEmptyDays)
{
    const Date now = at({2024, 6, 12}, 8, 0);
    // Empty sources leave blocks and summary at their defaults, while dates and horizons still
    // come from week and now: 08:00 gives 480.
    const WeekReview review = WeekReview::build(WorklogWeek(now, calendar), now, calendar, {}, {}, {});
    ASSERT_EQ(review.days.size(), 3u);
    EXPECT_TRUE(review.days[2].blocks.empty());
    EXPECT_EQ(review.days[2].summary, TimeSummary{});
    EXPECT_EQ(review.days[2].horizon, 480);
}

TEST(WeekReview, SummaryAddsEveryFieldOfEveryDay)
{
    WeekReview::Day a = day({2024, 6, 10}, {});
    WeekReview::Day b = day({2024, 6, 11}, {});
    // Each field has its own value, with units in one day and tens in the other, so a field that
    // is dropped or added to its neighbour changes the sum.
    a.summary = {1, 2, 3, 4, 5, 6, 7, 8};
    b.summary = {10, 20, 30, 40, 50, 60, 70, 80};
    EXPECT_EQ(reviewOf({a, b}).summary(), (TimeSummary{11, 22, 33, 44, 55, 66, 77, 88}));
}

TEST(WeekReview, GapsAreTheMissingSlotsOfEachDayInOrder)
{
    const TimeBlock copy = block(BlockKind::calendar, 600, 660);
    WeekReview::Day monday = day({2024, 6, 10}, {copy, block(BlockKind::logged, 480, 600)});
    WeekReview::Day tuesday = day({2024, 6, 11}, {});
    ASSERT_EQ(monday.slots.size(), 2u) << "one gap after the copy and its review group";
    const std::vector<WeekReview::Gap> gaps = reviewOf({monday, tuesday}).gaps();
    ASSERT_EQ(gaps.size(), 2u);
    // The logged block and the copy cover 480 to 660, which leaves 660 to 1020 missing. The other
    // slot, the review group of the copy, is no gap. The hint is taken from the computed slot
    // because it is not what this test checks.
    const OpenSlot afterCopy{660, 1020, monday.slots[1].hint, OpenSlotKind::missing()};
    EXPECT_EQ(gaps[0], (WeekReview::Gap{monday.date, afterCopy}));
    EXPECT_EQ(gaps[1].date, tuesday.date);
    EXPECT_EQ(gaps[1].slot.startMinute, 480);
    EXPECT_TRUE(gaps[1].slot.kind.isMissing());
}

TEST(WeekReview, EntriesAreStartedCalendarCopiesAndPlannedBlocks)
{
    // The two copies share start and end, so only the id can order them. They are passed in with
    // the later one first, so input order cannot produce the expected result.
    const TimeBlock laterCopy = block(BlockKind::calendar, 540, 600, "{bbbbbbbb-0000-0000-0000-000000000000}");
    const TimeBlock earlierCopy = block(BlockKind::calendar, 540, 600, "{AAAAAAAA-0000-0000-0000-000000000000}");
    const TimeBlock startedPlan = block(BlockKind::planned, 840, 900);
    const TimeBlock comingPlan = block(BlockKind::planned, 900, 960);
    const TimeBlock logged = block(BlockKind::logged, 480, 540);
    const TimeBlock pause = block(BlockKind::pause, 720, 750);
    // Today at 14:07: the 15:00 plan has not started.
    const WeekReview::Day today =
        day({2024, 6, 12}, {comingPlan, laterCopy, logged, startedPlan, pause, earlierCopy}, 847);
    // The same 15:00 plan counts on Monday, whose horizon is 1440, but not today, where 900 lies
    // beyond 847.
    const WeekReview::Day monday = day({2024, 6, 10}, {comingPlan});
    const std::vector<WeekReview::Entry> entries = reviewOf({monday, today}).entries();
    const std::vector<WeekReview::Entry> expected{
        {monday.date, comingPlan}, {today.date, earlierCopy}, {today.date, laterCopy}, {today.date, startedPlan}};
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(today.summary.unreviewed, 3) << "the same count as the day's summary";
}

TEST(WeekReview, ParallelHintNamesLoggedBlocksOverlappingEachOther)
{
    const TimeBlock a = block(BlockKind::logged, 540, 600);
    const TimeBlock b = block(BlockKind::logged, 570, 660);
    const TimeBlock c = block(BlockKind::logged, 660, 720);
    // A and B share 570 to 600, which makes the 30 minutes; C starts at 660, just where B ends.
    // The blocks go in reversed to show that the hint sorts them.
    const WeekReview::Day past = day({2024, 6, 10}, {c, b, a});
    ASSERT_EQ(past.summary.parallel, 30);
    const std::vector<WeekReview::Hint> hints = reviewOf({past}).hints();
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].kind, WeekReview::Hint::Kind::parallel);
    EXPECT_EQ(hints[0].minutes, 30);
    EXPECT_EQ(ids(hints[0].blocks), (std::vector<QUuid>{a.id, b.id})) << "C only touches B";
}

TEST(WeekReview, BlocksFromTheHorizonOnTakeNoPart)
{
    // Today at 10:00: A 09:00-09:50 and B 09:55-11:00 do not overlap; C 10:10-10:40 starts later.
    const TimeBlock a = block(BlockKind::logged, 540, 590);
    const TimeBlock b = block(BlockKind::logged, 595, 660);
    const TimeBlock c = block(BlockKind::logged, 610, 640);
    // B and C share 610 to 640, but with the horizon at 600 C has not started, and A ends five
    // minutes before B begins.
    WeekReview::Day today = day({2024, 6, 12}, {a, b, c}, 600);
    EXPECT_TRUE(reviewOf({today}).hints().empty());
    // A summary that reports minutes still gives the hint, even with no block to name.
    today.summary.parallel = 5;
    const std::vector<WeekReview::Hint> hints = reviewOf({today}).hints();
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_EQ(hints[0].minutes, 5);
    EXPECT_TRUE(hints[0].blocks.empty());

    // Overlap that starts exactly at the horizon does not count either.
    const WeekReview::Day atHorizon =
        day({2024, 6, 12}, {block(BlockKind::logged, 540, 700), block(BlockKind::logged, 600, 700)}, 600);
    WeekReview::Day forced = atHorizon;
    // The two blocks share time only from 600 on, which is the horizon itself. Forcing a minute
    // makes the hint appear so that its block list can be examined.
    forced.summary.parallel = 1;
    ASSERT_EQ(reviewOf({forced}).hints().size(), 1u);
    EXPECT_TRUE(reviewOf({forced}).hints()[0].blocks.empty());
}

TEST(WeekReview, PauseHintListsBothSidesInBlockOrderAfterTheParallelHint)
{
    const TimeBlock work = block(BlockKind::logged, 720, 800);
    const TimeBlock other = block(BlockKind::logged, 780, 840);
    const TimeBlock pause = block(BlockKind::pause, 700, 760);
    const TimeBlock lonePause = block(BlockKind::pause, 900, 930);
    // The pause meets work from 720 to 760 and ends before other starts at 780. Work and other
    // share 780 to 800, which gives the parallel hint, and lonePause touches nothing.
    const WeekReview::Day past = day({2024, 6, 10}, {work, other, lonePause, pause});
    ASSERT_GT(past.summary.pauseConflict, 0);
    const std::vector<WeekReview::Hint> hints = reviewOf({past}).hints();
    ASSERT_EQ(hints.size(), 2u);
    EXPECT_EQ(hints[0].kind, WeekReview::Hint::Kind::parallel);
    EXPECT_EQ(hints[1].kind, WeekReview::Hint::Kind::pause);
    EXPECT_EQ(hints[1].minutes, past.summary.pauseConflict);
    EXPECT_EQ(ids(hints[1].blocks), (std::vector<QUuid>{pause.id, work.id})) << "sorted by start, not logged first";
}

TEST(WeekReview, BlocksSharingAnIdDoNotMakeAParallelHintList)
{
    TimeBlock first = block(BlockKind::logged, 540, 600);
    TimeBlock copy = first;
    // Same id as first, now 560 to 600. The summary counts the overlap, but a block is not paired
    // with one of its own id, so the hint names none.
    copy.startMinute = 560;
    WeekReview::Day past = day({2024, 6, 10}, {first, copy});
    ASSERT_GT(past.summary.parallel, 0);
    const std::vector<WeekReview::Hint> hints = reviewOf({past}).hints();
    ASSERT_EQ(hints.size(), 1u);
    EXPECT_TRUE(hints[0].blocks.empty());
}

TEST(WeekReview, IdentifiersJoinTheDaysUnixSecondsWithTheItemKey)
{
    // Monday 2024-01-08 00:00 in Berlin is 2024-01-07 23:00 UTC.
    const Date monday = calendar.startOfDay(QDate(2024, 1, 8));
    const Date tuesday = calendar.startOfDay(QDate(2024, 1, 9));
    const OpenSlot slot{540, 600, {}, OpenSlotKind::missing()};
    EXPECT_EQ((WeekReview::Gap{monday, slot}).id(), QStringLiteral("1704668400.0-missing-540"));
    EXPECT_NE((WeekReview::Gap{monday, slot}).id(), (WeekReview::Gap{tuesday, slot}).id());
    const TimeBlock b = block(BlockKind::planned, 540, 600, "{0a1b2c3d-4e5f-6789-abcd-ef0123456789}");
    // The block's id appears in upper case and without braces, although it was given in lower case
    // with them.
    EXPECT_EQ((WeekReview::Entry{monday, b}).id(), QStringLiteral("1704668400.0-0A1B2C3D-4E5F-6789-ABCD-EF0123456789"));
    EXPECT_EQ((WeekReview::Hint{monday, WeekReview::Hint::Kind::parallel, 5, {}}).id(),
              QStringLiteral("1704668400.0-parallel"));
    // Tuesday's number is Monday's plus 86400, one day without a clock change.
    EXPECT_EQ((WeekReview::Hint{tuesday, WeekReview::Hint::Kind::pause, 5, {}}).id(),
              QStringLiteral("1704754800.0-pause"));
    // Date counts from a zero point 978307200 seconds after the Unix epoch, and the fraction of a
    // second is kept in the text.
    EXPECT_EQ((WeekReview::Gap{Date{0.5}, slot}).id(), QStringLiteral("978307200.5-missing-540"));
}

TEST(WeekReview, EnumerationTextsRoundTrip)
{
    for (WeekReview::Hint::Kind k : allWeekReviewHintKinds)
        EXPECT_EQ(weekReviewHintKindFromText(toText(k)), k);
    for (WeekReviewSession::Route r : allWeekReviewRoutes)
        EXPECT_EQ(weekReviewRouteFromText(toText(r)), r);
    EXPECT_EQ(toText(WeekReview::Hint::Kind::pause), QStringLiteral("pause"));
    EXPECT_EQ(toText(WeekReviewSession::Route::report), QStringLiteral("report"));
    // Parsing is case-sensitive, and a text that names no value gives nullopt rather than a
    // default.
    EXPECT_EQ(weekReviewHintKindFromText(u"Parallel"), std::nullopt);
    EXPECT_EQ(weekReviewRouteFromText(u"overview"), std::nullopt);
}

} // namespace
} // namespace kavel
