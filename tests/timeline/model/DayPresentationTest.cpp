/*
 * Checks which days are shown around a selected one, and that the enumerations survive the trip
 * through text. dates() gets a presentation, a moment, a calendar and a predicate for working
 * days; the tests vary the predicate and compare the answer as local days. localDays converts the
 * result and at the same time checks that each date is the start of its day. Everything runs in
 * the Berlin time zone, so daylight saving can be tested whatever zone the machine uses.
 */
#include "timeline/model/DayPresentation.h"

#include "foundation/core/Calendar.h"
#include "support/TestSupport.h"
#include "timeline/model/TimelineMode.h"

#include <QTimeZone>

#include <cmath>
#include <set>

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

const QTimeZone berlin(QByteArrayLiteral("Europe/Berlin"));
// Needs berlin to be initialised first, which the order of definition within one source file
// guarantees.
const Calendar calendar(berlin);

Date at(QDate day, int h = 12, int min = 0)
{
    // The hour defaults to noon, away from the day start that the results must have.
    return Date::fromDateTime(QDateTime(day, QTime(h, min), berlin));
}

// Weekdays in our numbering: 1 = Sunday ... 7 = Saturday.
std::function<bool(Date)> workingOn(std::set<int> weekdays)
{
    // The set is captured by value, since the predicate outlives this call's argument.
    return [weekdays](Date d) { return weekdays.count(calendar.weekday(d)) > 0; };
}

std::vector<QDate> localDays(const std::vector<Date>& dates)
{
    std::vector<QDate> days;
    for (Date d : dates) {
        // Without this check a result some hours into the right day would still convert to the
        // expected date.
        EXPECT_EQ(d, calendar.startOfDay(d)) << "not a day start";
        days.push_back(calendar.localDate(d));
    }
    return days;
}

// Monday is 2 and Friday 6 in this numbering.
const std::set<int> mondayToFriday{2, 3, 4, 5, 6};

TEST(DayPresentation, ShowsTheDayAndItsWorkingNeighbours)
{
    struct Case {
        const char* name;
        DayPresentation presentation;
        QDate day;
        std::set<int> working;
        std::vector<QDate> expected;
    };
    // 2024-06-10 is a Monday.
    const Case cases[] = {
        {"single is the day alone", DayPresentation::single, {2024, 6, 12}, mondayToFriday, {{2024, 6, 12}}},
        {"surrounding a monday reaches back to friday", DayPresentation::surrounding, {2024, 6, 10}, mondayToFriday,
         {{2024, 6, 7}, {2024, 6, 10}, {2024, 6, 11}}},
        {"upcoming from friday skips the weekend", DayPresentation::upcoming, {2024, 6, 14}, mondayToFriday,
         {{2024, 6, 14}, {2024, 6, 17}, {2024, 6, 18}}},
        {"a non-working selected day is still shown", DayPresentation::upcoming, {2024, 6, 15}, mondayToFriday,
         {{2024, 6, 15}, {2024, 6, 17}, {2024, 6, 18}}},
        {"no working day falls back to adjacent days", DayPresentation::surrounding, {2024, 6, 12}, {},
         {{2024, 6, 11}, {2024, 6, 12}, {2024, 6, 13}}},
        {"no working day upcoming is three days in a row", DayPresentation::upcoming, {2024, 6, 12}, {},
         {{2024, 6, 12}, {2024, 6, 13}, {2024, 6, 14}}},
        {"only wednesday reaches a week each way", DayPresentation::surrounding, {2024, 6, 12}, {4},
         {{2024, 6, 5}, {2024, 6, 12}, {2024, 6, 19}}},
        {"upcoming with only wednesday", DayPresentation::upcoming, {2024, 6, 12}, {4},
         {{2024, 6, 12}, {2024, 6, 19}, {2024, 6, 26}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The input is 15:30, yet the results must be day starts, the selected day's included.
        EXPECT_EQ(localDays(dates(c.presentation, at(c.day, 15, 30), calendar, workingOn(c.working))), c.expected);
    }
}

TEST(DayPresentation, AsksOnlyForCandidateDaysAtMostSevenTimesPerSearch)
{
    for (DayPresentation p : allDayPresentations) {
        SCOPED_TRACE(toText(p).toStdString());
        std::vector<QDate> asked;
        // Refusing each day drives a search to its limit, and the list records what it asked on
        // the way.
        const auto never = [&asked](Date d) {
            asked.push_back(calendar.localDate(d));
            return false;
        };
        dates(p, at({2024, 6, 12}), calendar, never);
        // A single day needs no search; the other presentations look for two neighbours. Seven
        // questions each make 14, just enough to reach the same weekday a week away, as the cases
        // with only Wednesday need.
        const size_t searches = p == DayPresentation::single ? 0 : 2;
        EXPECT_EQ(asked.size(), 7 * searches);
        for (QDate d : asked)
            EXPECT_NE(d, QDate(2024, 6, 12)) << "the selected day is never asked";
    }
}

TEST(DayPresentation, NeighboursAcrossDaylightSavingAreDayStarts)
{
    // Berlin moves to summer time in the night to Sunday 2024-03-31.
    const auto everyDay = [](Date) { return true; };
    const std::vector<Date> days = dates(DayPresentation::surrounding, at({2024, 3, 31}, 23, 30), calendar, everyDay);
    EXPECT_EQ(localDays(days), (std::vector<QDate>{{2024, 3, 30}, {2024, 3, 31}, {2024, 4, 1}}));
    // That Sunday has 23 hours. Adding 24 hours to its start would give 01:00 on Monday instead of
    // midnight.
    EXPECT_EQ(days[2].secondsSince(days[1]), 23 * 3600.0);
}

TEST(DayPresentation, WithoutPredicateOrPlaceableDateNothingBreaks)
{
    // An empty predicate gives the same adjacent days as one that refuses every day.
    EXPECT_EQ(localDays(dates(DayPresentation::surrounding, at({2024, 6, 12}), calendar, {})),
              (std::vector<QDate>{{2024, 6, 11}, {2024, 6, 12}, {2024, 6, 13}}));
    // A date without a calendar day stands for itself in every position.
    const auto everyDay = [](Date) { return true; };
    const std::vector<Date> days = dates(DayPresentation::upcoming, Date{std::nan("")}, calendar, everyDay);
    ASSERT_EQ(days.size(), 3u);
    // The seconds are tested with isnan because NaN compares unequal even to itself; localDays
    // could not be used here.
    for (Date d : days)
        EXPECT_TRUE(std::isnan(d.seconds));
}

TEST(TimelineEnumerations, TextsRoundTripAndRejectOthers)
{
    for (TimelineMode m : allTimelineModes)
        EXPECT_EQ(timelineModeFromText(toText(m)), m);
    for (DayPresentation p : allDayPresentations)
        EXPECT_EQ(dayPresentationFromText(toText(p)), p);
    EXPECT_EQ(toText(TimelineMode::week), QStringLiteral("week"));
    EXPECT_EQ(toText(DayPresentation::surrounding), QStringLiteral("surrounding"));
    // Matching is exact, including case, and an unknown text gives no value rather than a default
    // mode.
    EXPECT_EQ(timelineModeFromText(u"Week"), std::nullopt);
    EXPECT_EQ(dayPresentationFromText(u""), std::nullopt);
}

} // namespace
} // namespace kavel
