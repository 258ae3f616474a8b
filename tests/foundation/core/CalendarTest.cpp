#include "foundation/core/Calendar.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace kavel {
namespace KAVEL_TEST_SCOPE {

const Calendar berlin(QTimeZone("Europe/Berlin"));

Date berlinTime(int y, int m, int d, int h, int min)
{
    return Date::fromDateTime(QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone("Europe/Berlin")));
}

TEST(Calendar, WeekdayOneIsSunday)
{
    EXPECT_EQ(Calendar::weekday(QDate(2026, 12, 13)), 1); // a Sunday
    EXPECT_EQ(Calendar::weekday(QDate(2026, 12, 14)), 2);
    EXPECT_EQ(Calendar::weekday(QDate(2026, 12, 19)), 7);
    for (int w = 1; w <= 7; ++w)
        EXPECT_EQ(Calendar::weekdayFromQt(Calendar::qtDayOfWeek(w)), w);
}

TEST(Calendar, MinuteOfDayIsZeroAtMidnightAndDropsSeconds)
{
    EXPECT_EQ(berlin.minuteOfDay(berlinTime(2026, 3, 2, 0, 0)), 0);
    EXPECT_EQ(berlin.minuteOfDay(berlinTime(2026, 3, 2, 23, 59).addingSeconds(59.9)), 1439);
    EXPECT_EQ(berlin.minuteOfDay(berlinTime(2026, 3, 2, 8, 5).addingSeconds(30)), 485);
}

TEST(Calendar, DaysAroundDaylightSavingChangesHaveTheirRealLength)
{
    EXPECT_EQ(berlin.dayLength(QDate(2026, 3, 29)), 23 * 3600.0);
    EXPECT_EQ(berlin.dayLength(QDate(2026, 10, 25)), 25 * 3600.0);
    EXPECT_EQ(berlin.dayLength(QDate(2026, 3, 30)), 24 * 3600.0);
    // Start of the day and the next day keep the calendar date on both change days.
    EXPECT_EQ(berlin.localDate(berlin.startOfDay(QDate(2026, 3, 29))), QDate(2026, 3, 29));
    EXPECT_EQ(berlin.localDate(berlin.startOfDay(berlin.startOfDay(QDate(2026, 10, 25)), 1)), QDate(2026, 10, 26));
}

TEST(Calendar, WallClockMinutesResolveGapsForwardAndRepeatsToTheFirstOccurrence)
{
    // 02:30 does not exist on 2026-03-29 in Berlin: it moves forward by the hour of the gap.
    EXPECT_EQ(berlin.date(QDate(2026, 3, 29), 150), berlinTime(2026, 3, 29, 3, 30));
    EXPECT_EQ(berlin.date(QDate(2026, 3, 29), 240), berlinTime(2026, 3, 29, 4, 0));
    // 02:30 happens twice on 2026-10-25: the first (summer time) occurrence.
    const Date repeated = berlin.date(QDate(2026, 10, 25), 150);
    EXPECT_EQ(repeated, Date::fromUnixSeconds(QDateTime(QDate(2026, 10, 25), QTime(0, 30), QTimeZone::utc())
                                                  .toSecsSinceEpoch()));
    EXPECT_EQ(berlin.date(QDate(2026, 10, 25), 240), berlinTime(2026, 10, 25, 4, 0));
    EXPECT_EQ(berlin.date(QDate(2026, 10, 25), 1440), berlin.startOfDay(QDate(2026, 10, 26)));
}

TEST(Calendar, IsoWeeksStartOnMondayWithFourDaysInTheFirstWeek)
{
    EXPECT_EQ(Calendar::isoWeek(QDate(2027, 1, 1)), (IsoWeek{2026, 53}));
    EXPECT_EQ(Calendar::isoWeek(QDate(2026, 1, 1)), (IsoWeek{2026, 1}));
    EXPECT_EQ(Calendar::startOfIsoWeek(QDate(2026, 12, 13)), QDate(2026, 12, 7));
    EXPECT_EQ(Calendar::startOfIsoWeek(QDate(2026, 12, 14)), QDate(2026, 12, 14));
}

TEST(Calendar, DatesRoundTripThroughTheReferenceEpoch)
{
    const Date reference = Date::fromDateTime(QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()));
    EXPECT_EQ(reference.seconds, 0.0);
    // The sentinel is 0001-01-01 of the Julian calendar, two days before Gregorian year 1.
    EXPECT_EQ(Date::distantPast().toDateTime().date().daysTo(QDate(1, 1, 1)), 2);
}

} // namespace
} // namespace kavel
