// The calculation over logs built by hand: what must hold minute by minute.
#include "statistics/engine/StatisticsEngine.h"

#include "StatisticsFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using namespace Qt::StringLiterals;
using test::customQuery;
using test::entry;
using Allocations = std::vector<std::pair<QString, std::int64_t>>;

// A Wednesday well before "now".
const QDate pastDay(2026, 3, 4);
// The day of "now" in these tests. Since pastDay lies before it, its entries count whole and no
// test on it depends on the time of day.
const QDate today(2026, 3, 10);

// A query that is not custom is replaced whole by one for pastDay, including its filters. A test
// that filters must therefore start from customQuery, which is passed on unchanged.
StatisticsResult onePastDay(const test::LogBuilder& log, StatisticsQuery query = {})
{
    if (query.period != StatisticsPeriod::custom)
        query = customQuery(log.calendar, pastDay, pastDay);
    return StatisticsEngine::calculate(log.at(today, 12), query);
}

// Keeps the order of the result's list, newest day first, so the expected values are read in that
// order.
std::vector<std::int64_t> netMinutes(const StatisticsResult& r)
{
    std::vector<std::int64_t> out;
    for (const StatisticsEntry& e : r.entries)
        out.push_back(e.netMinutes);
    return out;
}

TEST(StatisticsEngine, OverlappingWorkCountsOnceAndEachMinuteGoesToOneAllocation)
{
    test::LogBuilder log;
    // The entries cover 540 to 630 together, 90 minutes. 540 to 570 belongs to #a alone, 570 to
    // 600 is claimed by both and becomes ambiguous, and 600 to 630 has no project.
    log.tags({u"#a"_s}).day(pastDay, {entry(u"#[A] review"_s, 540, 600), entry(u"untagged"_s, 570, 630)});
    const StatisticsResult r = onePastDay(log);
    EXPECT_EQ(r.minutes, 90);
    EXPECT_EQ(test::allocationsOf(r.allocations),
              (Allocations{{u"#a"_s, 30}, {u"$ambiguous"_s, 30}, {u"$unassigned"_s, 30}}));
    // Net minutes are per entry, so the shared half hour appears in both and their sum of 120
    // exceeds the 90 worked.
    EXPECT_EQ(netMinutes(r), (std::vector<std::int64_t>{60, 60}));
    EXPECT_EQ(r.summary.worked, 90);
    EXPECT_EQ(r.summary.parallel, 30);
    ASSERT_EQ(r.projects.size(), 1u);
    EXPECT_EQ(r.projects[0].reference.name, u"A"_s);
    // A project's minutes include the time it shares with other entries; its allocated minutes
    // leave that out, hence 60 against 30.
    EXPECT_EQ(r.projects[0].minutes, 60);
    EXPECT_EQ(r.projects[0].allocatedMinutes, 30);
    EXPECT_EQ(r.projects[0].entries, 1);
    ASSERT_EQ(r.days.size(), 1u);
    EXPECT_EQ(r.days[0].minutes, 90);
    EXPECT_EQ(test::allocationsOf(r.days[0].allocations), test::allocationsOf(r.allocations));
    EXPECT_EQ(r.allocations[1].label, u"Shared / ambiguous"_s) << "stored untranslated";
    EXPECT_EQ(r.activeDays, 1);
}

TEST(StatisticsEngine, APauseTakesItsMinutesOutOfTheWork)
{
    test::LogBuilder log;
    // The pause lies wholly inside the work: 240 minutes less 30 leave 210. The same 30 are
    // reported as paused and as conflict, and the pause itself is listed with no net time.
    log.day(pastDay, {entry(u"work"_s, 540, 780), entry(u"lunch"_s, 720, 750, BlockKind::pause)});
    const StatisticsResult r = onePastDay(log);
    EXPECT_EQ(r.minutes, 210);
    EXPECT_EQ(netMinutes(r), (std::vector<std::int64_t>{210, 0}));
    EXPECT_EQ(r.summary.paused, 30);
    EXPECT_EQ(r.summary.pauseConflict, 30);
}

TEST(StatisticsEngine, AMatchingEntryCountsWithTheProjectsOfEveryEntryUnderIt)
{
    test::LogBuilder log;
    // Both entries cover the same hour, but only the first carries #x. The filter decides which
    // minutes count, and the allocation then looks at each entry under those minutes, so the hour
    // is ambiguous rather than unassigned.
    log.tags({u"#a"_s}).day(pastDay, {entry(u"#[x] design"_s, 540, 600), entry(u"#[a] build"_s, 540, 600)});
    StatisticsQuery q = customQuery(log.calendar, pastDay, pastDay);
    q.tagIDs = {u"#x"_s};
    const StatisticsResult r = onePastDay(log, q);
    EXPECT_EQ(r.minutes, 60);
    EXPECT_EQ(test::allocationsOf(r.allocations), (Allocations{{u"$ambiguous"_s, 60}}));
    ASSERT_EQ(r.entries.size(), 1u) << "only matching entries are listed";
    EXPECT_EQ(r.entries[0].netMinutes, 60);
    ASSERT_EQ(r.tags.size(), 1u);
    EXPECT_EQ(r.tags[0].reference.id(), u"#x"_s);
    EXPECT_TRUE(r.projects.empty()) << "the non-matching entry's project links no time";

    // Without a matching entry over it, the same project entry contributes nothing.
    test::LogBuilder alone;
    alone.tags({u"#a"_s}).day(pastDay, {entry(u"#[a] build"_s, 540, 600)});
    const StatisticsResult none = onePastDay(alone, q);
    EXPECT_EQ(none.minutes, 0);
    EXPECT_TRUE(none.allocations.empty());
    EXPECT_EQ(none.activeDays, 0);
}

TEST(StatisticsEngine, DaysOfTheRangeAreCountedEachOnItsOwn)
{
    test::LogBuilder log;
    const QDate sunday(2026, 3, 1);
    const QDate monday(2026, 3, 2);
    // Minute 1440 is the exclusive end of Sunday, so the two entries meet at midnight without
    // overlapping, and the range of Monday alone gets nothing from Sunday's.
    log.day(sunday, {entry(u"late"_s, 1380, 1440)}).day(monday, {entry(u"early"_s, 0, 60)});
    const StatisticsResult both = StatisticsEngine::calculate(log.at(today, 12), customQuery(log.calendar, sunday, monday));
    EXPECT_EQ(both.minutes, 120);
    EXPECT_EQ(both.activeDays, 2);
    const StatisticsResult fromMonday =
        StatisticsEngine::calculate(log.at(today, 12), customQuery(log.calendar, monday, monday));
    EXPECT_EQ(fromMonday.minutes, 60);
}

TEST(StatisticsEngine, TodayCountsUpToNowInWorkedModeAndWholeInRecordedMode)
{
    test::LogBuilder log;
    // At 23:59 the late entry has run from 1380 to 1439, 59 minutes, and tomorrow's has not begun.
    // Recorded time ignores the clock and counts 60 for each.
    log.day(today, {entry(u"late"_s, 1380, 1440)}).day(today.addDays(1), {entry(u"tomorrow"_s, 540, 600)});
    const StatisticsSnapshot at2359 = log.at(today, 23, 59);
    const StatisticsResult worked =
        StatisticsEngine::calculate(at2359, customQuery(log.calendar, today, today.addDays(1)));
    EXPECT_EQ(worked.minutes, 59);
    EXPECT_EQ(worked.summary.worked, 59);
    EXPECT_EQ(worked.summary.recorded, 120);
    // Tomorrow comes first in the list, with 0, because the newest day leads.
    EXPECT_EQ(netMinutes(worked), (std::vector<std::int64_t>{0, 59}));
    const StatisticsResult todayAlone = StatisticsEngine::calculate(at2359, customQuery(log.calendar, today, today));
    EXPECT_EQ(todayAlone.summary.worked, 59);
    EXPECT_EQ(todayAlone.summary.recorded, 60);
    const StatisticsResult recorded = StatisticsEngine::calculate(
        at2359, customQuery(log.calendar, today, today.addDays(1), StatisticsTimeMode::recorded));
    EXPECT_EQ(recorded.minutes, 120);
}

TEST(StatisticsEngine, AClockChangeDayIsOneDayOfWallClockMinutes)
{
    test::LogBuilder log;
    // Clocks go back in the EU on 25 October 2026, which gives the day 25 real hours. Minutes are
    // wall-clock minutes, so an entry over the whole day is 1440 long, not 1500.
    log.day(QDate(2026, 10, 25), {entry(u"long day"_s, 0, 1440)});
    const StatisticsResult r = StatisticsEngine::calculate(
        log.at(QDate(2026, 11, 2), 12), customQuery(log.calendar, QDate(2026, 10, 24), QDate(2026, 10, 26)));
    ASSERT_EQ(r.days.size(), 3u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r.days[std::size_t(i)].date, log.calendar.startOfDay(QDate(2026, 10, 24).addDays(i))) << i;
    EXPECT_EQ(r.minutes, 1440);
    EXPECT_EQ(r.days[1].minutes, 1440);
}

TEST(StatisticsEngine, TodayIsComparedWithYesterdayUpToTheSameMinute)
{
    test::LogBuilder log;
    log.day(today, {entry(u"night"_s, 0, 30)}).day(today.addDays(-1), {entry(u"night"_s, 0, 30)});
    StatisticsQuery q = StatisticsQuery::fresh(Date{});
    q.period = StatisticsPeriod::today;
    // One minute into the day the horizon is 1, so only one of the 30 minutes of either night
    // counts.
    const StatisticsResult r = StatisticsEngine::calculate(log.at(today, 0, 1), q);
    EXPECT_EQ(r.minutes, 1);
    EXPECT_EQ(r.comparisonHorizon, 1);
    EXPECT_EQ(r.comparisonMinutes, 1);
    EXPECT_EQ(r.comparisonCurrentMinutes, 1);
    ASSERT_EQ(r.comparisonDays.size(), 1u);
    EXPECT_EQ(r.comparisonDays[0].date, log.calendar.startOfDay(today.addDays(-1)));
}

TEST(StatisticsEngine, EmptyRangesListEveryDayAtZero)
{
    test::LogBuilder log;
    // The only entry lies outside the asked range, so the log is not empty while the range is.
    log.day(QDate(2026, 1, 5), {entry(u"elsewhere"_s, 540, 600)});
    const StatisticsResult r =
        StatisticsEngine::calculate(log.at(today, 12), customQuery(log.calendar, QDate(2026, 2, 1), QDate(2026, 2, 3)));
    ASSERT_EQ(r.days.size(), 3u);
    for (const StatisticsDay& d : r.days) {
        EXPECT_EQ(d.minutes, 0);
        EXPECT_TRUE(d.allocations.empty());
    }
    EXPECT_EQ(r.minutes, 0);
    EXPECT_TRUE(r.entries.empty() && r.allocations.empty() && r.projects.empty() && r.tags.empty() && r.people.empty());
    EXPECT_EQ(r.summary.worked + r.summary.recorded + r.summary.paused, 0);
    // References are offered from the range, not from the whole log.
    EXPECT_EQ(r.availableReferences.size(), 0u);

    StatisticsQuery all = StatisticsQuery::fresh(Date{});
    all.period = StatisticsPeriod::all;
    // With no recorded day to span, the range of all dates falls back to today alone, listed as
    // one day at zero.
    const StatisticsResult empty = StatisticsEngine::calculate(test::LogBuilder{}.at(today, 12), all);
    const Date key = log.calendar.startOfDay(today);
    EXPECT_EQ(empty.range, (StatisticsDateRange{key, key}));
    ASSERT_EQ(empty.days.size(), 1u);
    EXPECT_FALSE(empty.comparisonRange) << "all recorded dates are never compared";
    EXPECT_TRUE(empty.comparisonDays.empty());
}

TEST(StatisticsEngine, ReferenceTimeMeetingTimeAndEntriesPerReference)
{
    test::LogBuilder log;
    log.tags({u"#a"_s}, {u"#meet"_s})
        .day(pastDay, {entry(u"#[meet] with @[Ann]"_s, 540, 600, BlockKind::logged, u"#[a]"_s),
                       entry(u"@[ann] again"_s, 570, 630), entry(u"#[a] alone"_s, 660, 690)});
    const StatisticsResult r = onePastDay(log);
    EXPECT_TRUE(r.meetingTagsConfigured);
    EXPECT_EQ(r.meetingMinutes, 60);
    ASSERT_EQ(r.people.size(), 1u);
    EXPECT_EQ(r.people[0].reference.name, u"Ann"_s) << "the spelling met first";
    EXPECT_EQ(r.people[0].minutes, 90) << "overlapping entries with one person count once";
    EXPECT_EQ(r.people[0].entries, 2);
    EXPECT_EQ(r.people[0].projectIDs, (std::set<QString>{u"#a"_s}));
    ASSERT_EQ(r.projects.size(), 1u);
    EXPECT_EQ(r.projects[0].minutes, 90);
    EXPECT_EQ(r.projects[0].allocatedMinutes, 60) << "the overlap with the untagged entry is ambiguous";
    // #a was declared a project, so it is not repeated among the tags.
    ASSERT_EQ(r.tags.size(), 1u);
    EXPECT_EQ(r.tags[0].reference.id(), u"#meet"_s);
    // The index names a reference as the entry that ended last writes it.
    EXPECT_EQ(r.referenceNames.at(u"@ann"_s), u"ann"_s);
}

TEST(StatisticsEngine, CoverageCalendarTimeAndFilteredPauses)
{
    test::LogBuilder log;
    // A Wednesday: core hours 08:00 to 17:00 apply.
    log.day(pastDay, {entry(u"#[x] work"_s, 480, 600), entry(u"other"_s, 600, 660),
                      entry(u"lunch"_s, 570, 690, BlockKind::pause), entry(u"#[x] call"_s, 900, 960, BlockKind::calendar),
                      entry(u"call"_s, 930, 990, BlockKind::calendar), entry(u"#[x] plan"_s, 1000, 1010, BlockKind::planned)});
    const StatisticsResult all = onePastDay(log);
    EXPECT_EQ(all.expectedMinutes, 540);
    EXPECT_EQ(all.coveredMinutes, 210);
    EXPECT_EQ(all.calendarMinutes, 90);
    EXPECT_EQ(all.summary.paused, 120);
    EXPECT_EQ(all.summary.planned, 10);
    EXPECT_EQ(all.summary.unreviewed, 3);
    ASSERT_EQ(all.entries.size(), 6u) << "every kind is listed";

    StatisticsQuery q = customQuery(log.calendar, pastDay, pastDay);
    // With #x only the first work entry matches. The pause meets it from 570 to 600, which leaves
    // 30 paused minutes and 90 worked, and the calendar time shrinks to the 60 minutes of the
    // matching call.
    q.tagIDs = {u"#x"_s};
    const StatisticsResult filtered = onePastDay(log, q);
    EXPECT_EQ(filtered.coveredMinutes, 210) << "coverage ignores the filters";
    EXPECT_EQ(filtered.calendarMinutes, 60);
    EXPECT_EQ(filtered.summary.paused, 30) << "only where the pause meets matching work";
    EXPECT_EQ(filtered.minutes, 90);
}

TEST(StatisticsEngine, AnAllocationFilterCountsAndListsOnlyItsOwnMinutes)
{
    test::LogBuilder log;
    // The plain entry runs 90 minutes, but 570 to 600 is shared with #a and is ambiguous. Only 600
    // to 660 is unassigned, and the totals as well as the entry's net time are limited to those
    // 60.
    log.tags({u"#a"_s}).day(pastDay, {entry(u"#[a] one"_s, 540, 600), entry(u"plain"_s, 570, 660),
                                      entry(u"plan"_s, 700, 720, BlockKind::planned)});
    StatisticsQuery q = customQuery(log.calendar, pastDay, pastDay);
    q.allocationID = u"$unassigned"_s;
    const StatisticsResult r = onePastDay(log, q);
    EXPECT_EQ(r.minutes, 60);
    EXPECT_EQ(r.summary.worked, 60);
    EXPECT_EQ(r.summary.recorded, 60);
    EXPECT_EQ(test::allocationsOf(r.allocations), (Allocations{{u"$unassigned"_s, 60}}));
    ASSERT_EQ(r.entries.size(), 1u) << "only logged entries with counted minutes";
    EXPECT_EQ(r.entries[0].block.title, u"plain"_s);
    EXPECT_EQ(r.entries[0].netMinutes, 60);
}

TEST(StatisticsEngine, FilterIdsThatLeadNowhereAreReported)
{
    test::LogBuilder log;
    log.tags({u"#a"_s}).day(pastDay, {entry(u"#[a] #[b] @[Ann]"_s, 540, 600)});
    StatisticsQuery q = customQuery(log.calendar, pastDay, pastDay);
    // #b is written in the entry but was not declared a project, so as a project filter it leads
    // nowhere, just like #gone. @ann is found although the entry writes it with a capital.
    q.projectIDs = {u"#a"_s, u"#b"_s, u"#gone"_s};
    q.personIDs = {u"@ann"_s, u"@bob"_s};
    q.allocationID = u"#renamed"_s;
    EXPECT_EQ(onePastDay(log, q).missingReferenceIDs,
              (std::set<QString>{u"#b"_s, u"#gone"_s, u"@bob"_s, u"#renamed"_s}));
    // The fixed allocations such as $ambiguous need no reference in the log and are not reported
    // as missing.
    q.allocationID = u"$ambiguous"_s;
    EXPECT_FALSE(onePastDay(log, q).missingReferenceIDs.contains(u"$ambiguous"_s));
}

// A slot filled for other days (a day more, a block fewer) is not read as these days' references.
TEST(StatisticsEngine, ReferencesReadForOtherDaysAreReadAnew)
{
    test::LogBuilder before;
    before.tags({u"#a"_s}).day(pastDay, {entry(u"#[a] one"_s, 540, 600)});
    StatisticsSnapshot stale = before.at(today, 12);
    stale.references = std::make_shared<BlockReferencesCache>();
    // This calculation also fills the shared slot with the references of the shorter log.
    ASSERT_EQ(StatisticsEngine::calculate(stale, customQuery(before.calendar, pastDay, pastDay)).minutes, 60);

    test::LogBuilder after = before;
    after.day(pastDay, {entry(u"#[a] one"_s, 540, 600), entry(u"@[Ann] two"_s, 600, 660)})
        .day(pastDay.addDays(1), {entry(u"#[a] three"_s, 540, 570)});
    StatisticsSnapshot changed = after.at(today, 12);
    const StatisticsQuery q = customQuery(after.calendar, pastDay, pastDay.addDays(1));
    // The reference result is computed before the filled slot is attached; the second calculation
    // then has to give an equal result in spite of it.
    const StatisticsResult fresh = StatisticsEngine::calculate(changed, q);
    changed.references = stale.references;
    const StatisticsResult r = StatisticsEngine::calculate(changed, q);
    // 60 and 60 minutes on the first day and 30 on the second.
    EXPECT_EQ(r.minutes, 150);
    EXPECT_TRUE(r == fresh);
}

// The days are counted apart; the list still comes newest day first, each day in block order,
// whatever order the day stores its blocks in.
TEST(StatisticsEngine, EntriesComeNewestDayFirstThenInBlockOrder)
{
    TimeBlock late = entry(u"late"_s, 600, 660);
    TimeBlock early = entry(u"early"_s, 540, 600);
    TimeBlock twin = early;
    twin.id = test::numberedId(0); // same times, smaller id text than every block made
    test::LogBuilder log;
    // Stored out of order on purpose. Blocks are listed by time, and where the times are equal the
    // smaller id comes first, so the twin stands before "early".
    log.day(pastDay, {late, early, twin}).day(pastDay.addDays(1), {entry(u"next"_s, 480, 500)});
    const StatisticsResult r =
        StatisticsEngine::calculate(log.at(today, 12), customQuery(log.calendar, pastDay, pastDay.addDays(1)));
    std::vector<QString> titles;
    // Both twins have the same title, so the mark is what shows which of them came first.
    for (const StatisticsEntry& e : r.entries)
        titles.push_back(e.block.title + (e.block.id == twin.id ? u"'"_s : QString()));
    EXPECT_EQ(titles, (std::vector<QString>{u"next"_s, u"early'"_s, u"early"_s, u"late"_s}));
}

TEST(StatisticsEngine, ACancelledCalculationStopsBeforeItsNextDay)
{
    test::LogBuilder log;
    log.day(pastDay, {entry(u"work"_s, 540, 600)});
    StatisticsEngine::Execution execution;
    // Cancelled before the start. The range spans more than six years and contains the entry's
    // day, so no days and no minutes can only come from stopping early.
    execution.cancellation.cancel();
    const StatisticsResult r = StatisticsEngine::calculate(
        log.at(today, 12), customQuery(log.calendar, QDate(2020, 1, 1), QDate(2026, 3, 9)), execution);
    EXPECT_TRUE(r.days.empty());
    EXPECT_EQ(r.minutes, 0);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
