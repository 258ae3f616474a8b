#include "foundation/core/Calendar.h"
#include "support/TestSupport.h"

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

TEST(Calendar, ShortWeekdayNamesStartOnSundayInEveryLanguage)
{
    // Qt counts Monday as 1; the names come Sunday first, as our weekday numbers do.
    const struct {
        const char* locale;
        const char* sunday;
        const char* monday;
        const char* saturday;
    } rows[] = {{"en", "Sun", "Mon", "Sat"}, {"de", "So.", "Mo.", "Sa."}, {"fr", "dim.", "lun.", "sam."},
                {"pl", "niedz.", "pon.", "sob."}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.locale);
        const QStringList names = Calendar::shortWeekdaySymbols(QLocale(QString::fromLatin1(row.locale)));
        ASSERT_EQ(names.size(), 7);
        EXPECT_EQ(names[0], QString::fromUtf8(row.sunday));
        EXPECT_EQ(names[1], QString::fromUtf8(row.monday));
        EXPECT_EQ(names[6], QString::fromUtf8(row.saturday));
    }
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

Calendar in(const char* zoneId)
{
    const QTimeZone zone{QByteArray(zoneId)};
    EXPECT_TRUE(zone.isValid()) << zoneId;
    return Calendar(zone);
}

// Days where a zone's clock change touches midnight. Every instant is the UT column of
// `zdump -v ZONE` (tzdata 2025b).
TEST(Calendar, DaysWhoseMidnightIsSkippedRepeatedOrMissingStartAtTheirFirstInstant)
{
    struct Case {
        const char* zone;
        QDate day;
        const char* start;
        double hours;
        const char* why;
    };
    const Case cases[] = {
        {"America/Santiago", QDate(2024, 9, 8), "2024-09-08T04:00:00Z", 23, "00:00 -04 jumps to 01:00 -03"},
        {"America/Santiago", QDate(2024, 9, 7), "2024-09-07T04:00:00Z", 24, "ends where the gap begins"},
        {"America/Santiago", QDate(2024, 4, 6), "2024-04-06T03:00:00Z", 25, "00:00 goes back to 23:00"},
        {"America/Havana", QDate(2024, 3, 10), "2024-03-10T05:00:00Z", 23, "00:00 CST jumps to 01:00 CDT"},
        {"Asia/Beirut", QDate(2024, 3, 31), "2024-03-30T22:00:00Z", 23, "00:00 EET jumps to 01:00 EEST"},
        {"America/Havana", QDate(2024, 11, 3), "2024-11-03T04:00:00Z", 25, "01:00 CDT goes back to 00:00 CST"},
        {"America/Havana", QDate(2024, 11, 2), "2024-11-02T04:00:00Z", 24, "ends at the first of two midnights"},
        {"Atlantic/Azores", QDate(2024, 10, 27), "2024-10-27T00:00:00Z", 25, "01:00 +00 goes back to 00:00 -01"},
        {"America/Goose_Bay", QDate(2010, 11, 7), "2010-11-07T03:00:00Z", 25, "00:01 ADT goes back to 23:01 AST"},
        {"America/St_Johns", QDate(2000, 10, 29), "2000-10-29T02:30:00Z", 25, "00:01 NDT goes back to 23:01 NST"},
        {"America/Nuuk", QDate(2024, 3, 30), "2024-03-30T02:00:00Z", 23, "23:00 -02 jumps to 00:00 -01"},
        {"America/Nuuk", QDate(2024, 3, 31), "2024-03-31T01:00:00Z", 24, "starts where the gap ends"},
        {"Pacific/Apia", QDate(2011, 12, 29), "2011-12-29T10:00:00Z", 24, "last day before the date line move"},
        {"Pacific/Apia", QDate(2011, 12, 30), "2011-12-30T10:00:00Z", 0, "skipped: starts where 31 December does"},
        {"Pacific/Kwajalein", QDate(1993, 8, 21), "1993-08-21T12:00:00Z", 0, "skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.day.toString(Qt::ISODate).toStdString() + ": " + c.why);
        const Calendar calendar = in(c.zone);
        const Date start = test::utcInstant(c.start);
        EXPECT_EQ(calendar.startOfDay(c.day), start);
        EXPECT_EQ(calendar.dayLength(c.day), c.hours * 3600);
        if (c.hours == 0) {
            EXPECT_FALSE(calendar.firstInstant(c.day).has_value());
            EXPECT_EQ(calendar.localDate(start), c.day.addDays(1));
        } else {
            EXPECT_EQ(calendar.firstInstant(c.day), start);
            EXPECT_EQ(calendar.localDate(start), c.day);
            EXPECT_LT(calendar.localDate(start.addingSeconds(-1)), c.day);
            EXPECT_EQ(calendar.startOfDay(start.addingSeconds(c.hours * 1800)), start);
        }
    }
}

TEST(Calendar, WallClockMinutesStayOnTheirDayWhereTheClocksChangeAroundMidnight)
{
    struct Case {
        const char* zone;
        QDate day;
        std::int64_t minute;
        const char* instant;
        const char* why;
    };
    const Case cases[] = {
        {"America/Santiago", QDate(2024, 9, 8), 0, "2024-09-08T04:00:00Z", "in the gap: 01:00"},
        {"America/Santiago", QDate(2024, 9, 8), 30, "2024-09-08T04:30:00Z", "in the gap: forward by the hour"},
        {"America/Santiago", QDate(2024, 9, 8), 60, "2024-09-08T04:00:00Z", "first minute after the gap"},
        {"America/Santiago", QDate(2024, 9, 8), 1440, "2024-09-09T03:00:00Z", "the next day's start"},
        {"America/Santiago", QDate(2024, 9, 7), 1439, "2024-09-08T03:59:00Z", "last minute before the gap"},
        {"Asia/Beirut", QDate(2024, 3, 31), 30, "2024-03-30T22:30:00Z", "in the gap: forward by the hour"},
        {"America/Havana", QDate(2024, 11, 3), 30, "2024-11-03T04:30:00Z", "repeated: the first 00:30"},
        {"America/Havana", QDate(2024, 11, 3), 60, "2024-11-03T06:00:00Z", "01:00 CST"},
        {"Atlantic/Azores", QDate(2024, 10, 27), 59, "2024-10-27T00:59:00Z", "repeated: the first 00:59"},
        {"America/Goose_Bay", QDate(2010, 11, 7), 30, "2010-11-07T04:30:00Z", "00:30 ADT never came"},
        {"America/St_Johns", QDate(2000, 10, 29), 0, "2000-10-29T02:30:00Z", "the first of two midnights"},
        {"America/Nuuk", QDate(2024, 3, 30), 1379, "2024-03-31T00:59:00Z", "last minute before the gap"},
        {"America/Nuuk", QDate(2024, 3, 30), 1410, "2024-03-31T01:00:00Z", "gap at the day's end: its end"},
        {"Pacific/Apia", QDate(2011, 12, 30), 600, "2011-12-30T10:00:00Z", "a skipped day has one instant"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.day.toString(Qt::ISODate).toStdString() + " minute " +
                     std::to_string(c.minute) + ": " + c.why);
        EXPECT_EQ(in(c.zone).date(c.day, c.minute), test::utcInstant(c.instant));
    }
}

// Every day around a clock change since 2000 in every zone the system lists: days follow each
// other, a day's first instant reads that day while the second before it does not, and each
// minute of the day lands between the day's start and the next day's.
TEST(Calendar, EveryZonesChangeDaysKeepTheirMinutesInsideTheDay)
{
    const QDateTime from(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime to(QDate(2038, 1, 1), QTime(0, 0), Qt::UTC);
    int checkedDays = 0;
    for (const QByteArray& id : QTimeZone::availableTimeZoneIds()) {
        const QTimeZone zone(id);
        const Calendar calendar(zone);
        for (const QTimeZone::OffsetData& t : zone.transitions(from, to)) {
            const QDate near = t.atUtc.toTimeZone(zone).date();
            for (const QDate day : {near.addDays(-1), near, near.addDays(1)}) {
                SCOPED_TRACE(id.toStdString() + " " + day.toString(Qt::ISODate).toStdString());
                const Date start = calendar.startOfDay(day);
                const Date next = calendar.startOfDay(day.addDays(1));
                ASSERT_GE(next.secondsSince(start), 0.0);
                if (const std::optional<Date> first = calendar.firstInstant(day)) {
                    ASSERT_EQ(*first, start);
                    ASSERT_EQ(calendar.localDate(start), day);
                    ASSERT_LT(calendar.localDate(start.addingSeconds(-1)), day);
                } else {
                    ASSERT_EQ(next, start);
                }
                // Not in order: a minute in a gap moves past the minutes right after the gap.
                // Hourly minutes reach into every gap of the sweep and keep it affordable: it visits
                // about a hundred thousand days.
                for (std::int64_t minute = 0; minute <= 1440; minute += 60) {
                    const Date at = calendar.date(day, minute);
                    ASSERT_LE(start, at) << minute;
                    ASSERT_LE(at, next) << minute;
                }
                ++checkedDays;
            }
        }
    }
    EXPECT_GT(checkedDays, 1000);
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
