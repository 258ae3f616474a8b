/*
 * Checks the arithmetic that turns worked minutes per day into chart bars, hour marks and date
 * marks. Small helpers build days keyed by the start of the day in Berlin, and the geometry tests
 * pass them with the same calendar and a plot rectangle to workChartGeometry, then compare
 * positions in plot units. The remaining tests cover the list of days itself: grouping it into
 * weeks, choosing weekly bars, lining up an earlier period and finding the bar nearest a moment.
 * Each test builds its own days, so none relies on another having run.
 */
#include "statistics/view/geometry/WorkChartGeometry.h"

#include "statistics/engine/StatisticsFixtures.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::berlinCalendar;

Date key(QDate day) { return berlinCalendar.startOfDay(day); }

// The minutes are taken as given and not summed from the allocations, so a test that lists
// allocations has to keep the two in agreement itself.
StatisticsDay day(QDate date, std::int64_t minutes, std::vector<StatisticsAllocation> allocations = {})
{
    return {key(date), minutes, std::move(allocations)};
}

StatisticsAllocation allocation(const char* id, std::int64_t minutes)
{
    return {QString::fromUtf8(id), QString::fromUtf8(id), minutes};
}

TEST(WorkChartGeometry, HourMarksFallOnWholeHoursInOneTwoFiveSteps)
{
    struct Row {
        const char* name;
        double maximum;
        double step;
        double top;
    };
    // The expected step is the smallest of 1, 2, 5, 10, 20 that reaches the maximum in at most
    // five steps. For 11 hours, steps of 2 would need six, so the step is 5 and the top 15. The
    // top is never below 1, which keeps the axis from collapsing when nothing was counted.
    const Row rows[] = {
        {"nothing counted", 0, 1, 1},
        {"one minute", 1.0 / 60, 1, 1},
        {"just under five hours", 4.5, 1, 5},
        {"exactly five hours", 5, 1, 5},
        {"past five hours", 5.5, 2, 6},
        {"eleven hours", 11, 5, 15},
        {"forty hours a week", 40, 10, 40},
        {"a long week", 51, 20, 60},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const HourMarks marks = hourMarks(row.maximum);
        EXPECT_EQ(marks.step, row.step);
        EXPECT_EQ(marks.top, row.top);
        // Has to stop the test here, because front() and back() on an empty list are undefined.
        ASSERT_FALSE(marks.values.empty());
        EXPECT_EQ(marks.values.front(), 0);
        EXPECT_EQ(marks.values.back(), row.top);
        for (double v : marks.values)
            EXPECT_EQ(v, std::trunc(v)) << v;
    }
}

TEST(WorkChartGeometry, AOneMinuteDayStillDrawsAVisibleBar)
{
    const QRectF plot(0, 0, 300, 130);
    const WorkChartGeometry g =
        workChartGeometry({day({2026, 3, 2}, 1, {allocation("$unassigned", 1)})}, {}, berlinCalendar, plot);
    EXPECT_EQ(g.y.top, 1);
    ASSERT_EQ(g.bars.size(), 1u);
    ASSERT_EQ(g.bars[0].segments.size(), 1u);
    // The axis ends at one hour, so one minute takes 130 / 60, about 2.2 units of the plot's
    // height.
    EXPECT_GE(g.bars[0].segments[0].height(), 1.0);
    EXPECT_EQ(g.bars[0].segments[0].bottom(), plot.bottom());
}

TEST(WorkChartGeometry, StacksSegmentsInListOrderAndScalesToTheTopMark)
{
    const QRectF plot(10, 0, 100, 100);
    // 3 h on a 0–3 h axis: the stack reaches the top of the plot.
    const WorkChartGeometry g = workChartGeometry(
        {day({2026, 3, 2}, 180, {allocation("#a", 120), allocation("#b", 60)}), day({2026, 3, 3}, 0)}, {},
        berlinCalendar, plot);
    EXPECT_EQ(g.y.top, 3);
    ASSERT_EQ(g.bars.size(), 2u);
    const BarFrame& bar = g.bars[0];
    ASSERT_EQ(bar.segments.size(), 2u);
    // 120 of 180 minutes on a plot 100 high. The second segment must start where this one ends,
    // since y grows downwards.
    EXPECT_NEAR(bar.segments[0].height(), 200.0 / 3, 1e-9);
    EXPECT_NEAR(bar.segments[1].bottom(), bar.segments[0].top(), 1e-9);
    EXPECT_NEAR(bar.frame.top(), 0, 1e-9);
    // Each bar is one day of a two-day axis, 80 % of it filled, centred in its day.
    EXPECT_EQ(g.unit, 50);
    EXPECT_NEAR(bar.frame.width(), 40, 1e-9);
    EXPECT_NEAR(bar.frame.center().x(), 35, 1e-9);
    EXPECT_NEAR(g.bars[1].frame.center().x(), 85, 1e-9);
    EXPECT_EQ(g.bars[1].frame.height(), 0);
    // The first bar spans x from 15 to 55 and the second starts at 65, so 36 hits a bar while 60
    // lies in the gap and belongs to neither.
    EXPECT_EQ(g.barAt({36, 50}), std::optional<std::size_t>(0));
    EXPECT_EQ(g.barAt({60, 50}), std::nullopt);
}

TEST(WorkChartGeometry, DaysAcrossTheClockChangeAreEvenlySpaced)
{
    // Berlin's clocks go forward on 29 March 2026: that day has 23 hours, yet it is one unit.
    std::vector<StatisticsDay> days;
    for (int i = 0; i < 5; ++i)
        days.push_back(day(QDate(2026, 3, 27).addDays(i), 60));
    // An hour is about 4 units wide here, so centres computed from elapsed time would miss the
    // 1e-9 tolerance.
    const WorkChartGeometry g = workChartGeometry(days, {}, berlinCalendar, QRectF(0, 0, 500, 100));
    ASSERT_EQ(g.bars.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(g.bars[i].frame.center().x(), 50 + 100 * double(i), 1e-9) << i;
    ASSERT_FALSE(g.x.empty());
    EXPECT_EQ(g.x.front().day, QDate(2026, 3, 27));
    EXPECT_LE(g.x.size(), 5u);
}

TEST(WorkChartGeometry, AboutFiveDateMarksWeeklyOnesOnMondays)
{
    std::vector<StatisticsDay> month;
    for (int i = 0; i < 31; ++i)
        month.push_back(day(QDate(2026, 3, 1).addDays(i), 0));
    const WorkChartGeometry daily = workChartGeometry(month, {}, berlinCalendar, QRectF(0, 0, 620, 100));
    EXPECT_GE(daily.x.size(), 4u);
    EXPECT_LE(daily.x.size(), 5u);

    std::vector<StatisticsDay> year;
    for (int i = 0; i < 365; ++i)
        year.push_back(day(QDate(2026, 1, 1).addDays(i), 30));
    // 1 January 2026 is a Thursday, so the first group is dated Monday 29 December 2025, before
    // the first day passed in.
    const std::vector<StatisticsDay> weeks = groupedDays(year, true, berlinCalendar);
    const WorkChartGeometry weekly = workChartGeometry(weeks, {}, berlinCalendar, QRectF(0, 0, 800, 100));
    EXPECT_GE(weekly.x.size(), 4u);
    EXPECT_LE(weekly.x.size(), 5u);
    for (const DateMark& mark : weekly.x)
        EXPECT_EQ(mark.day.dayOfWeek(), Qt::Monday) << mark.day.toString(Qt::ISODate).toStdString();
}

TEST(WorkChartGeometry, WeeksStartOnMondayAndMergeAllocationsById)
{
    // Wednesday 4 March to Tuesday 10 March.
    const std::vector<StatisticsDay> days{
        day({2026, 3, 4}, 90, {allocation("#b", 60), allocation("$unassigned", 30)}),
        day({2026, 3, 8}, 60, {allocation("#a", 40), allocation("#b", 20)}),
        day({2026, 3, 9}, 15, {allocation("$ambiguous", 15)}),
        day({2026, 3, 10}, 0),
    };
    // 8 March is a Sunday and still belongs to the week of 2 March, giving 90 + 60 = 150 minutes
    // and 60 + 20 = 80 for #b. The group carries its Monday's date even though no day in the list
    // has it.
    const std::vector<StatisticsDay> weeks = groupedDays(days, true, berlinCalendar);
    ASSERT_EQ(weeks.size(), 2u);
    EXPECT_EQ(weeks[0].date, key({2026, 3, 2}));
    EXPECT_EQ(weeks[0].minutes, 150);
    EXPECT_EQ(test::allocationsOf(weeks[0].allocations),
              (std::vector<std::pair<QString, std::int64_t>>{{u"#a"_qs, 40}, {u"#b"_qs, 80}, {u"$unassigned"_qs, 30}}));
    EXPECT_EQ(weeks[1].date, key({2026, 3, 9}));
    EXPECT_EQ(weeks[1].minutes, 15);
    // Without the weekly flag the days stay as they are.
    EXPECT_EQ(groupedDays(days, false, berlinCalendar), days);
}

TEST(WorkChartGeometry, SixtyTwoDaysStayDailyUnlessChosen)
{
    // 62 days is the last length that stays daily; the first argument forces weekly bars whatever
    // the length.
    EXPECT_FALSE(weeklyBars(false, 62));
    EXPECT_TRUE(weeklyBars(true, 62));
    EXPECT_TRUE(weeklyBars(false, 63));
}

TEST(WorkChartGeometry, PreviousDaysAlignByPositionAndDropTheSurplus)
{
    const std::vector<StatisticsDay> current{day({2026, 2, 1}, 10), day({2026, 2, 2}, 20)};
    const std::vector<StatisticsDay> previous{day({2026, 1, 1}, 5), day({2026, 1, 2}, 6), day({2026, 1, 3}, 7)};
    const std::vector<StatisticsDay> aligned = alignedPrevious(current, previous);
    ASSERT_EQ(aligned.size(), 2u);
    // The result takes its date from the current period and its minutes from the previous one, so
    // both can be drawn at the same position.
    EXPECT_EQ(aligned[0].date, current[0].date);
    EXPECT_EQ(aligned[0].minutes, 5);
    EXPECT_EQ(aligned[1].minutes, 6);
    EXPECT_TRUE(aligned[1].allocations.empty());
    // A shorter previous period is not padded: two current days against one previous day give one
    // entry.
    EXPECT_EQ(alignedPrevious(current, {previous[0]}).size(), 1u);
}

TEST(WorkChartGeometry, NearestBarTiesGoToTheEarlierBar)
{
    const std::vector<StatisticsDay> bars{day({2026, 3, 2}, 0), day({2026, 3, 3}, 0), day({2026, 3, 4}, 0)};
    // Noon is 12 hours from the start of both 2 and 3 March, an exact tie. One second later the
    // second bar is nearer.
    const Date halfway = key({2026, 3, 2}).addingSeconds(12 * 3600);
    EXPECT_EQ(nearestBar(bars, halfway), std::optional<std::size_t>(0));
    EXPECT_EQ(nearestBar(bars, halfway.addingSeconds(1)), std::optional<std::size_t>(1));
    // There is no distance limit, so a moment months past the end still finds the last bar; only
    // an empty list gives no result.
    EXPECT_EQ(nearestBar(bars, key({2027, 1, 1})), std::optional<std::size_t>(2));
    EXPECT_EQ(nearestBar({}, halfway), std::nullopt);
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
