/*
 * Checks how a week is built from one instant and a calendar, and how a row of columns shares a
 * width. Most tests turn a wall-clock time into an instant with at(), build a WorklogWeek and
 * compare its start, dates, number and year with hand-written values or with the calendar's own
 * day starts. The last two need no calendar and call the static columnWidths() directly. The tests
 * share only the constant Berlin zone.
 */
#include "timeline/model/WorklogWeek.h"

#include "foundation/core/Calendar.h"
#include "support/TestSupport.h"

#include <QTimeZone>

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));

// Noon by default: a clock change near midnight can't push the instant onto another date, so a
// case that names just a day means that day in the given zone.
Date at(const QTimeZone& zone, QDate day, int h = 12, int min = 0)
{
    return Date::fromDateTime(QDateTime(day, QTime(h, min), zone));
}

struct IsoCase {
    const char* name;
    QDate day;
    QDate monday;
    int number;
    int year;
};

TEST(WorklogWeek, FollowsIsoNumberingAroundNewYear)
{
    const Calendar calendar(berlin);
    // An ISO week belongs to the year that holds its Thursday. The week of 2020-12-28 has Thursday
    // 2020-12-31, so Friday 2021-01-01 still counts as week 53 of 2020; the week of 2024-12-30 has
    // Thursday 2025-01-02 and is week 1 of 2025.
    const IsoCase cases[] = {
        {"friday in last week of previous year", {2021, 1, 1}, {2020, 12, 28}, 53, 2020},
        {"sunday ends that same week", {2021, 1, 3}, {2020, 12, 28}, 53, 2020},
        {"next monday starts week one", {2021, 1, 4}, {2021, 1, 4}, 1, 2021},
        {"december monday in next year's first week", {2024, 12, 30}, {2024, 12, 30}, 1, 2025},
        {"new year thursday in week one", {2026, 1, 1}, {2025, 12, 29}, 1, 2026},
    };
    for (const IsoCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The hour must not matter. 00:59 in Berlin on Monday 2021-01-04 is still Sunday 23:59 in
        // UTC, so a week reckoned in UTC would give 53 there instead of 1.
        for (int hour : {0, 15, 23}) {
            const WorklogWeek week(at(berlin, c.day, hour, 59), calendar);
            EXPECT_EQ(week.start, calendar.startOfDay(c.monday));
            EXPECT_EQ(week.number, c.number);
            EXPECT_EQ(week.year, c.year);
            ASSERT_EQ(week.dates.size(), 7u);
            EXPECT_EQ(week.dates.front(), week.start);
            EXPECT_EQ(calendar.localDate(week.dates.back()), c.monday.addDays(6));
        }
    }
}

TEST(WorklogWeek, DatesAreLocalDayStartsAcrossDaylightSavingChanges)
{
    const QTimeZone tehran(QByteArrayLiteral("Asia/Tehran"));
    const QTimeZone havana(QByteArrayLiteral("America/Havana"));
    ASSERT_TRUE(tehran.isValid() && havana.isValid());
    struct Case {
        const char* name;
        QTimeZone zone;
        QDate day;
        std::vector<double> stepHours; // from each day start to the next
        QTime mondayStart;
    };
    // Seven day starts give six steps, so Sunday's own length is not among them: Berlin's 23-hour
    // Sunday of 2024-03-31 leaves the row at 24 throughout.
    const std::vector<double> even(6, 24.0);
    const Case cases[] = {
        // The change falls on the Sunday after midnight: every day still starts at 00:00.
        {"berlin spring", berlin, {2024, 3, 27}, even, QTime(0, 0)},
        {"berlin autumn", berlin, {2024, 10, 23}, even, QTime(0, 0)},
        // Tehran's summer time of 2021 began at Monday 00:00 and ended at Wednesday 00:00.
        {"monday midnight skipped", tehran, {2021, 3, 24}, {23, 24, 24, 24, 24, 24}, QTime(1, 0)},
        {"tuesday lasts 25 hours", tehran, {2021, 9, 24}, {24, 25, 24, 24, 24, 24}, QTime(0, 0)},
        // Havana's clocks went back from 01:00 to 00:00 on Sunday 3 November 2024: Sunday starts at
        // the first of its two midnights, a day after Saturday's.
        {"sunday midnight repeated", havana, {2024, 11, 1}, even, QTime(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Calendar calendar(c.zone);
        const WorklogWeek week(at(c.zone, c.day), calendar);
        ASSERT_EQ(week.dates.size(), 7u);
        // Expected starts are counted in calendar days from here. Adding 24 hours at a time would
        // land at 01:00 on Tuesday after Tehran's 23-hour Monday.
        const QDate monday = Calendar::startOfIsoWeek(c.day);
        EXPECT_EQ(calendar.localDateTime(week.start).time(), c.mondayStart);
        std::vector<double> steps;
        for (size_t i = 0; i < 7; ++i) {
            EXPECT_EQ(week.dates[i], calendar.startOfDay(monday.addDays(qint64(i)))) << i;
            if (i > 0)
                steps.push_back(week.dates[i].secondsSince(week.dates[i - 1]) / 3600);
        }
        EXPECT_EQ(steps, c.stepHours);
    }
}

TEST(WorklogWeek, UsesOnlyTheCalendarsZone)
{
    // 2021-01-03 23:30 in Berlin is already Monday 2021-01-04 in Tokyo.
    const Date instant = at(berlin, {2021, 1, 3}, 23, 30);
    const WorklogWeek inBerlin(instant, Calendar(berlin));
    const Calendar tokyo(QTimeZone(QByteArrayLiteral("Asia/Tokyo")));
    const WorklogWeek inTokyo(instant, tokyo);
    EXPECT_EQ(inBerlin.number, 53);
    EXPECT_EQ(inTokyo.number, 1);
    EXPECT_EQ(inTokyo.start, tokyo.startOfDay(QDate(2021, 1, 4)));
}

TEST(WorklogWeek, DateWithoutCalendarDayGivesSevenCopiesAndNoNumber)
{
    const Calendar calendar(berlin);
    // 1e300 is finite but far beyond any calendar day, so a check for finiteness alone would not
    // catch it. The value must come back unchanged in the dates.
    for (double seconds : {std::numeric_limits<double>::infinity(), 1e300}) {
        const WorklogWeek week(Date{seconds}, calendar);
        ASSERT_EQ(week.dates.size(), 7u);
        EXPECT_EQ(week.dates.back().seconds, seconds);
        EXPECT_EQ(week.start.seconds, seconds);
        EXPECT_EQ(week.number, 0);
        EXPECT_EQ(week.year, 0);
    }
    // NaN equals nothing, itself included, so isnan() stands in for the comparison used above.
    const WorklogWeek nan(Date{std::nan("")}, calendar);
    ASSERT_EQ(nan.dates.size(), 7u);
    EXPECT_TRUE(std::isnan(nan.start.seconds));
}

TEST(WorklogWeek, ColumnWidthsShareTheAvailableWidth)
{
    struct Case {
        const char* name;
        std::vector<bool> active;
        double available;
        std::vector<double> widths;
    };
    // Inactive columns are capped at 48 and the active ones split the rest: 500 - 48 = 452, or 226
    // each for two; 1196 - 2 x 48 = 1100, or 220 each for five. With none active, 100 / 2 = 50 is
    // cut to 48 and 4 stay unused.
    const Case cases[] = {
        {"no columns", {}, 500, {}},
        {"two active one inactive", {true, true, false}, 500, {226, 226, 48}},
        {"all inactive capped at 48", {false, false}, 100, {48, 48}},
        {"all inactive share a narrow width", {false, false}, 60, {30, 30}},
        {"negative width counts as zero", {true}, -5, {0}},
        {"not a number counts as zero", {true, false}, std::nan(""), {0, 0}},
        {"working week at its minimum width", {true, true, true, true, true, false, false}, 1196,
         {220, 220, 220, 220, 220, 48, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WorklogWeek::columnWidths(c.active, c.available), c.widths);
    }
}

TEST(WorklogWeek, ActiveColumnsTakeEverythingTheInactiveOnesLeave)
{
    const std::vector<bool> active{false, true, false, true, true};
    // 37.5 is less than one inactive column's 48, so there the sum holds only if the inactive
    // columns shrink too.
    for (double available : {0.0, 37.5, 240.0, 1000.25}) {
        const std::vector<double> widths = WorklogWeek::columnWidths(active, available);
        ASSERT_EQ(widths.size(), active.size());
        double sum = 0;
        for (double w : widths)
            sum += w;
        EXPECT_DOUBLE_EQ(sum, available) << available;
        EXPECT_LE(widths[0], 48);
        EXPECT_EQ(widths[0], widths[2]);
    }
}

} // namespace
} // namespace kavel
