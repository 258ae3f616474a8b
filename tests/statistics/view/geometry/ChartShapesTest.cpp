// The donut, the heatmap, the sparkline, the overview rows and the entries table's columns and
// pages: the small rules the painted statistics widgets draw and hit-test by.
#include "statistics/view/geometry/DonutGeometry.h"
#include "statistics/view/geometry/EntriesTableGeometry.h"
#include "statistics/view/geometry/HeatmapGeometry.h"
#include "statistics/view/geometry/SmallShapes.h"

#include "statistics/engine/StatisticsFixtures.h"
#include "support/TestSupport.h"

#include <QPolygonF>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

using test::berlinCalendar;

// Checks the plain functions that turn minutes, days and widths into sectors, cells, points,
// columns and pages, with no widget or store involved. Expected values are mostly small numbers
// that can be worked out by hand, and several cases ask for both the drawn shape and the hit test,
// which have to agree. The heatmap cases build their days with this helper, which places a date at
// its start in the Berlin calendar. They hand the same calendar to the function under test, so
// weekdays and years come out as written.
StatisticsDay day(QDate date, std::int64_t minutes)
{
    return {berlinCalendar.startOfDay(date), minutes, {}};
}

TEST(DonutGeometry, AValueSelectsTheFirstAllocationWhoseRunningSumExceedsIt)
{
    // The running sums are 30 and 40. 29.9 lies below the first; 30 is not exceeded by it and goes
    // to the second; 40, the whole total, is exceeded by neither.
    const std::vector<std::int64_t> minutes{30, 10};
    EXPECT_EQ(allocationAtValue(minutes, 0), std::optional<std::size_t>(0));
    EXPECT_EQ(allocationAtValue(minutes, 29.9), std::optional<std::size_t>(0));
    EXPECT_EQ(allocationAtValue(minutes, 30), std::optional<std::size_t>(1));
    EXPECT_EQ(allocationAtValue(minutes, 40), std::nullopt);
    EXPECT_EQ(allocationAtValue({}, 0), std::nullopt);
}

TEST(DonutGeometry, SectorsShareTheRingInListOrderKeptApartByTheInset)
{
    // 1 pt at a middle radius of 180/π pt is exactly one degree.
    const double radius = 180 / std::numbers::pi;
    // Forty minutes share 360 degrees, 9 for each minute, so the raw sectors are 270 and 90. Half
    // a degree goes at either end: the first starts at 0.5 and spans 269, the second starts at
    // 270.5 and spans 89. The value 0 keeps an entry of span 0, so sector indices still match the
    // list of minutes.
    const std::vector<DonutSector> sectors = donutSectors({30, 10, 0}, radius);
    ASSERT_EQ(sectors.size(), 3u);
    EXPECT_NEAR(sectors[0].start, 0.5, 1e-9);
    EXPECT_NEAR(sectors[0].span, 269, 1e-9);
    EXPECT_NEAR(sectors[1].start, 270.5, 1e-9);
    EXPECT_NEAR(sectors[1].span, 89, 1e-9);
    EXPECT_EQ(sectors[2].span, 0);
    // A lone allocation is a closed ring; nothing at all leaves the ring empty.
    EXPECT_EQ(donutSectors({5}, radius), (std::vector<DonutSector>{{0, 360}}));
    EXPECT_EQ(donutSectors({0}, radius), (std::vector<DonutSector>{{0, 0}}));
}

TEST(DonutGeometry, APointOnTheRingReadsAsItsCumulativeValue)
{
    // The centre is (50, 50), the ring runs from radius 30 to 45 and the total is 40. The point
    // (90, 50) is 40 away, a quarter turn from the top, and reads 10. With y growing downwards
    // (50, 90) is the bottom and reads 20.
    const QPointF c(50, 50);
    // Clockwise from the top: the right-hand side is a quarter of the way round.
    EXPECT_NEAR(*donutValueAt({90, 50}, c, 30, 45, 40), 10, 1e-9);
    EXPECT_NEAR(*donutValueAt({50, 90}, c, 30, 45, 40), 20, 1e-9);
    EXPECT_NEAR(*donutValueAt({10, 50}, c, 30, 45, 40), 30, 1e-9);
    // The centre lies in the hole, and (50, 2) is 48 away, beyond the outer radius of 45. With a
    // total of 0 a point on the ring has no value either.
    EXPECT_EQ(donutValueAt({50, 50}, c, 30, 45, 40), std::nullopt);
    EXPECT_EQ(donutValueAt({50, 2}, c, 30, 45, 40), std::nullopt);
    EXPECT_EQ(donutValueAt({90, 50}, c, 30, 45, 0), std::nullopt);
}

TEST(HeatmapGeometry, TheFirstDayLandsInItsWeekdayRow)
{
    // Rows start with Monday while weekdays count from Sunday as 1, so the lead is (weekday + 5)
    // mod 7. Wednesday, 4, gives 9 mod 7 = 2.
    struct Row {
        int weekday;
        int lead;
    };
    // 1 = Sunday: six empty cells; Monday none; Wednesday two.
    for (const Row& row : {Row{1, 6}, Row{2, 0}, Row{3, 1}, Row{4, 2}, Row{7, 5}})
        EXPECT_EQ(heatmapLeadCells(row.weekday), row.lead) << row.weekday;

    // Wednesday 4 March 2026: third row of the first column; the following Monday starts column 2.
    std::vector<StatisticsDay> days;
    for (int i = 0; i < 10; ++i)
        days.push_back(day(QDate(2026, 3, 4).addDays(i), i));
    const HeatmapGeometry g = heatmapGeometry(days, std::nullopt, 2026, berlinCalendar);
    EXPECT_EQ(g.lead, 2);
    // Cells are 12 by 10 with gaps of 3, so columns step by 15 and rows by 13. Day 0 comes after
    // two empty cells, at y = 2 * 13 = 26. Day 5 is slot 7, the top of the second column, at x =
    // 15.
    EXPECT_EQ(g.cell(0), QRectF(0, 26, 12, 10));
    EXPECT_EQ(g.cell(5), QRectF(15, 0, 12, 10));
    // The point (16, 1) is inside day 5. (1, 1) hits an empty leading cell, and (13, 1) falls into
    // the gap between 12 and 15; neither gives a day.
    EXPECT_EQ(g.dayAt({16, 1}), std::optional<std::size_t>(5));
    EXPECT_EQ(g.dayAt({1, 1}), std::nullopt);
    EXPECT_EQ(g.dayAt({13, 1}), std::nullopt);
    // Two leading cells and ten days fill 12 slots, so two columns. The width is 2 * 15 - 3 = 27,
    // with no gap after the last column.
    EXPECT_EQ(g.width(), 27);
}

TEST(HeatmapGeometry, OpacityRisesFromAQuarterToFullAtTheMaximum)
{
    EXPECT_DOUBLE_EQ(heatmapOpacity(100, 100), 1.0);
    // The scale is 0.25 + 0.75 * value / maximum, here 0.25 + 0.0075, so even a single minute
    // stays visible.
    EXPECT_DOUBLE_EQ(heatmapOpacity(1, 100), 0.2575);
    // Days of 0 and 1 minute only: the maximum is 1.
    const HeatmapGeometry g =
        heatmapGeometry({day({2026, 3, 2}, 0), day({2026, 3, 3}, 1)}, std::nullopt, 2026, berlinCalendar);
    EXPECT_EQ(g.maximum, 1);
    // Two days are given, but a day of 0 minutes does not count as active.
    EXPECT_EQ(g.activeDays, 1);
    EXPECT_EQ(g.total, 1);
}

TEST(HeatmapGeometry, ShowsOneYearAtATimeWhenDaysSpanSeveral)
{
    const std::vector<StatisticsDay> days{day({2025, 12, 30}, 50), day({2025, 12, 31}, 0), day({2026, 1, 1}, 20)};
    // With no year chosen the latest year among the days is shown, 2026, and not the year passed
    // as now's, 2030.
    const HeatmapGeometry latest = heatmapGeometry(days, std::nullopt, 2030, berlinCalendar);
    EXPECT_EQ(latest.years, (std::vector<int>{2025, 2026}));
    EXPECT_EQ(latest.year, 2026);
    ASSERT_EQ(latest.days.size(), 1u);
    EXPECT_EQ(latest.total, 20);
    EXPECT_EQ(latest.lead, 3); // a Thursday

    const HeatmapGeometry chosen = heatmapGeometry(days, 2025, 2030, berlinCalendar);
    // The day of 0 minutes stays in the list: the year filter goes by date and not by activity.
    EXPECT_EQ(chosen.days.size(), 2u);
    EXPECT_EQ(chosen.maximum, 50);
    // A chosen year the days no longer hold: nothing shown until another is picked.
    const HeatmapGeometry gone = heatmapGeometry(days, 2019, 2030, berlinCalendar);
    EXPECT_TRUE(gone.days.empty());
    EXPECT_EQ(gone.activeDays, 0);
    // Within one year the choice does not filter; without days the year is now's.
    EXPECT_EQ(heatmapGeometry({days[2]}, 2019, 2030, berlinCalendar).days.size(), 1u);
    EXPECT_EQ(heatmapGeometry({}, std::nullopt, 2030, berlinCalendar).year, 2030);
}

TEST(HeatmapGeometry, BestWeekdayAveragesActiveDaysOnly)
{
    // Mondays 2 and 9 March (120, 100), a Monday of 0 minutes, a Tuesday of 105.
    const std::vector<StatisticsDay> days{day({2026, 3, 2}, 120), day({2026, 3, 9}, 100), day({2026, 3, 16}, 0),
                                          day({2026, 3, 3}, 105)};
    // The Mondays with work average (120 + 100) / 2 = 110 and beat Tuesday's 105. If the empty
    // Monday counted, the average would be 220 / 3, about 73, and Tuesday would win.
    EXPECT_EQ(bestWeekday(days, berlinCalendar), (BestWeekday{2, 110}));
    // 100 and 81: an average of 90.5 shown as 90 minutes.
    EXPECT_EQ(bestWeekday({day({2026, 3, 2}, 100), day({2026, 3, 9}, 81)}, berlinCalendar), (BestWeekday{2, 90}));
    // Without an active day there is no average to form, so the answer is empty and not a weekday
    // with 0 minutes.
    EXPECT_EQ(bestWeekday({day({2026, 3, 2}, 0)}, berlinCalendar), std::nullopt);
}

TEST(SmallShapes, SparklineRunsOverRunningTotals)
{
    const auto points = [](const QPainterPath& path) {
        std::vector<QPointF> out;
        for (int i = 0; i < path.elementCount(); ++i)
            out.push_back(path.elementAt(i));
        return out;
    };
    EXPECT_TRUE(sparklinePath({}, 35, 13).isEmpty());
    // A single value has no width to spread over and gives one point at x = 0. Its running total
    // is the whole total, which lies at the top, y = 0.
    EXPECT_EQ(points(sparklinePath({5}, 35, 13)), (std::vector<QPointF>{{0, 0}}));
    // Points are width / (count - 1) apart, here 35 / 2 = 17.5. With a total of 0 there is nothing
    // to divide by, and the line stays at the bottom, y = 13.
    EXPECT_EQ(points(sparklinePath({0, 0, 0}, 35, 13)), (std::vector<QPointF>{{0, 13}, {17.5, 13}, {35, 13}}));
    EXPECT_EQ(points(sparklinePath({0, 0, 60}, 40, 10)), (std::vector<QPointF>{{0, 10}, {20, 10}, {40, 0}}));
    // The running totals 30 and 60 are a half and the whole of 60, so y goes from 5 to 0 in a
    // height of 10.
    EXPECT_EQ(points(sparklinePath({30, 30}, 10, 10)), (std::vector<QPointF>{{0, 5}, {10, 0}}));
}

TEST(SmallShapes, ALongSparklineKeepsOnlyThePointsThatBendItBeyondTheTolerance)
{
    // Five years of working weeks: five days of 420 minutes and a weekend of none.
    std::vector<std::int64_t> values;
    // 1826 days are five years of 365 days and one leap day. The steady weekly pattern makes an
    // almost straight line with small steps, which is what thinning can shorten.
    for (int i = 0; i < 1826; ++i)
        values.push_back(i % 7 < 5 ? 420 : 0);
    const double tolerance = 0.05;
    const QPainterPath full = sparklinePath(values, 35, 13);
    const QPainterPath thin = sparklinePath(values, 35, 13, tolerance);
    ASSERT_EQ(full.elementCount(), 1826);
    EXPECT_LT(thin.elementCount(), 50);
    // The first and last points must survive exactly, or the thinned line would no longer span the
    // full width or end at the total.
    EXPECT_EQ(QPointF(thin.elementAt(0)), QPointF(full.elementAt(0)));
    EXPECT_EQ(QPointF(thin.elementAt(thin.elementCount() - 1)), QPointF(full.elementAt(1825)));
    // Every point left out lies within the tolerance of the line that is drawn.
    QPolygonF drawn;
    for (int i = 0; i < thin.elementCount(); ++i)
        drawn << thin.elementAt(i);
    const auto distance = [&drawn](QPointF p) {
        double nearest = 1e9;
        for (qsizetype i = 1; i < drawn.size(); ++i) {
            const QPointF a = drawn[i - 1], b = drawn[i], ab = b - a, ap = p - a;
            // t is where p falls on the segment from a to b, as a fraction. The clamp makes a
            // point beyond either end measure to that end. The division needs neighbouring drawn
            // points to differ, as they do with x rising from point to point.
            const double t = std::clamp(QPointF::dotProduct(ap, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
            const QPointF q = a + t * ab;
            nearest = std::min(nearest, std::hypot(p.x() - q.x(), p.y() - q.y()));
        }
        return nearest;
    };
    double farthest = 0;
    for (int i = 0; i < full.elementCount(); ++i)
        farthest = std::max(farthest, distance(full.elementAt(i)));
    EXPECT_LE(farthest, tolerance);

    // A short stretch keeps every bend; only the points inside a straight run (three days off)
    // go.
    const std::vector<std::int64_t> month{0, 420, 300, 0, 0, 0, 300, 420};
    const QPainterPath monthly = sparklinePath(month, 35, 13, tolerance);
    std::vector<QPointF> kept;
    for (int i = 0; i < monthly.elementCount(); ++i)
        kept.push_back(monthly.elementAt(i));
    const QPainterPath all = sparklinePath(month, 35, 13);
    std::vector<QPointF> expected;
    for (int i : {0, 1, 2, 5, 6, 7})
        expected.push_back(all.elementAt(i));
    // Compared without a tolerance: thinning picks points from the full path and must not move
    // them.
    EXPECT_EQ(kept, expected);
}

TEST(SmallShapes, BarFractionIsCappedAndSafeWithoutAMaximum)
{
    EXPECT_DOUBLE_EQ(barFraction(60, 60), 1);
    EXPECT_DOUBLE_EQ(barFraction(20, 60), 1.0 / 3);
    // 0 / 0 would give NaN as a width, so a maximum of 0 has to be caught before dividing.
    EXPECT_DOUBLE_EQ(barFraction(0, 0), 0);
    EXPECT_DOUBLE_EQ(barFraction(90, 60), 1);
}

TEST(SmallShapes, OverviewTakesTwoRowsFrom1050Points)
{
    // The project width is 31 percent of the room here: 325.5 of 1050, and 372 of 1200 below. At
    // 800 that would be 248, but the single-column layout is expected to give 305.
    EXPECT_EQ(overviewLayout(1050), (OverviewLayout{true, 325.5}));
    EXPECT_FALSE(overviewLayout(1049).twoRows);
    EXPECT_DOUBLE_EQ(overviewLayout(1200).projectWidth, 372);
    EXPECT_DOUBLE_EQ(overviewLayout(800).projectWidth, 305);
}

TEST(EntriesTableGeometry, CompactSpreadsTheExtraWidthOverTheTextColumns)
{
    const auto widths = [](const std::vector<EntryColumnWidth>& columns) {
        std::vector<double> out;
        for (const EntryColumnWidth& c : columns)
            out.push_back(c.width);
        return out;
    };
    // The six widths add up to 1040, and five gaps of 10 bring the row to 1090. Against the row of
    // 890, the extra 200 goes 80 to the activity and 40 each to project, tags and people; the date
    // and the last column stay at 65 and 75.
    EXPECT_EQ(widths(entryColumns(true, 1090, false, false)), (std::vector<double>{65, 320, 205, 195, 180, 75}));
    EXPECT_EQ(widths(entryColumns(true, 890, false, false)), (std::vector<double>{65, 240, 165, 155, 140, 75}));
    EXPECT_EQ(entryRowWidth(entryColumns(true, 1090, false, false)), 1090);
    const std::vector<EntryColumnWidth> full = entryColumns(false, 2000, true, true);
    // The full form does not stretch: ten columns of 1320 and nine gaps of 10 make 1410, and the
    // rest of the 2000 stays free.
    EXPECT_EQ(widths(full), (std::vector<double>{65, 220, 165, 155, 140, 95, 75, 85, 80, 240}));
    EXPECT_EQ(full[5].column, EntryColumn::time);
    EXPECT_EQ(full.back().column, EntryColumn::notes);
}

TEST(EntriesTableGeometry, ShortOfRoomTheTextColumnsNarrowSoThatTheLastOnesStayInView)
{
    struct Row {
        const char* name;
        bool compact, net, notes;
        double available;
        // The row's width: the room where the text columns can give it up.
        double expected;
    };
    // At their narrowest the text columns take 110 + 90 + 85 + 75 = 360. With net time and notes
    // the fixed columns take 640 and nine gaps 90, so the row cannot go below 1090. The sliver has
    // 320 of fixed columns and seven gaps, which makes 750. Both rows end up wider than the room.
    const Row rows[] = {
        {"compact at the smallest window", true, false, false, 848, 848},
        {"compact with the net time", true, true, false, 848, 848},
        {"full at the smallest window", false, false, false, 848, 848},
        {"full with the net time", false, true, false, 848, 848},
        // The notes stay as wide as they are: the text columns reach their narrowest first.
        {"full with net time and notes", false, true, true, 848, 1090},
        {"full with room to spare", false, false, false, 1200, 1070},
        {"a sliver: everything at its narrowest", false, false, false, 300, 750},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<EntryColumnWidth> columns = entryColumns(row.compact, row.available, row.net, row.notes);
        EXPECT_NEAR(entryRowWidth(columns), row.expected, 1e-6);
        // A second call with ample room gives the natural widths of the fixed columns to compare
        // with. The text columns may differ between the two calls and are held to their lower
        // limits instead.
        const std::vector<EntryColumnWidth> roomy = entryColumns(row.compact, 3000, row.net, row.notes);
        ASSERT_EQ(columns.size(), roomy.size());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            const EntryColumn c = columns[i].column;
            const bool text = c == EntryColumn::activity || c == EntryColumn::project || c == EntryColumn::tags ||
                              c == EntryColumn::people;
            // Dates, times, durations, states and notes keep their widths.
            if (!text) {
                EXPECT_EQ(columns[i].width, roomy[i].width) << i;
            }
            // The last value, 65, stands for the fixed columns and is the width of the date, the
            // narrowest of them.
            EXPECT_GE(columns[i].width, c == EntryColumn::activity ? 110 : c == EntryColumn::project ? 90
                                      : c == EntryColumn::tags   ? 85
                                      : c == EntryColumn::people ? 75
                                                                 : 65)
                << i;
        }
    }
}

TEST(EntriesTableGeometry, PagesClampToTheLastAndKnowTheirNeighbours)
{
    struct Row {
        const char* name;
        std::size_t entries, page;
        bool compact;
        EntriesPage expected;
    };
    // The expected values read as page, first entry, count, and whether a page comes before and
    // after. With 30 to a page, 31 entries make two pages, and the second starts at 30 with one
    // entry. The compact form ignores the page asked for, shows at most 4 entries and offers no
    // neighbours.
    const Row rows[] = {
        {"31, first page", 31, 0, false, {0, 0, 30, false, true}},
        {"31, second page", 31, 1, false, {1, 30, 1, true, false}},
        {"31, page 5 shows the last", 31, 5, false, {1, 30, 1, true, false}},
        {"exactly 30", 30, 0, false, {0, 0, 30, false, false}},
        {"none", 0, 3, false, {0, 0, 0, false, false}},
        {"compact, 2", 2, 7, true, {0, 0, 2, false, false}},
        {"compact, 31", 31, 0, true, {0, 0, 4, false, false}},
    };
    // The counts are unsigned, so with no entries the last page has to be taken as 0; counting one
    // down from zero pages would wrap round to a huge number.
    for (const Row& row : rows)
        EXPECT_EQ(entriesPage(row.entries, row.page, 30, row.compact), row.expected) << row.name;
}

} // namespace KAVEL_TEST_SCOPE
} // namespace kavel
